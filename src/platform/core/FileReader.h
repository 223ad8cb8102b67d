// FileReader: the one way the game reads a file whole. Only a regular file
// (after following links) is read, and only up to a size limit the caller
// gives for its kind of file: a FIFO would hang the read, /dev/zero would
// fill memory. A refusal says why in words fit for an error line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace yt {

class FileReader {
public:
    // Limits by kind of file, in bytes.
    static constexpr std::uint64_t kSmallDocument = 1u << 20;   // consent answers, service settings
    static constexpr std::uint64_t kDocument = 16u << 20;       // remote configuration, scenes, scripts
    static constexpr std::uint64_t kPicture = 16u << 20;        // a downloaded picture
    static constexpr std::uint64_t kEventLog = 256u << 20;      // the analytics event log

    // The whole of `file`, at most `limit` bytes; false with `why` ("is a
    // FIFO, not a regular file", "is larger than 1048576 bytes", ...).
    static bool read(const std::filesystem::path& file, std::uint64_t limit, std::string& out, std::string& why);
    static bool read(const std::filesystem::path& file, std::uint64_t limit, std::vector<unsigned char>& out,
                     std::string& why);

    // Why `file` is not a regular file to read ("is a FIFO, not a regular
    // file", "is a link to nothing, not a regular file"); "" when it is one
    // or nothing is there.
    static std::string notARegularFile(const std::filesystem::path& file);

    // At most `limit` bytes of outside text for an error line, line breaks
    // and other control characters shown as \xNN, "..." where it is cut.
    static std::string quoted(std::string_view text, std::size_t limit = 300);
};

}  // namespace yt
