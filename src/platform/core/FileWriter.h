// FileWriter: the one way the game writes a file whole. The bytes go to a
// temporary file of a name of its own beside the target (two games writing
// at once never share one), every write and the close are checked, and only
// then is it renamed over the target: a reader sees the old file or the new
// one, never part of one. On any failure the temporary file is removed and
// the target is left as it was. Anything at the target but a regular file
// (a device, a FIFO, a folder) is refused, never replaced.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace yt {

class FileWriter {
public:
    // Starts the temporary file beside `target`; ok() says whether it could.
    explicit FileWriter(std::filesystem::path target);
    ~FileWriter();  // removes the temporary file unless committed
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Appends `size` bytes; false (and every later call false) once a write fails.
    bool write(const void* data, std::size_t size);
    bool ok() const { return fd_ >= 0 && why_.empty(); }
    // Closes and renames over the target; false, with why(), when anything failed.
    bool commit();
    const std::string& why() const { return why_; }

    // The whole of `bytes` as the file `target`; false with `why`.
    static bool replace(const std::filesystem::path& target, std::string_view bytes, std::string& why);

private:
    void fail(const char* what, int error);
    void discard();

    std::filesystem::path target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::string why_;
};

}  // namespace yt
