#include "platform/core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace yt {

namespace {
const char* kindOf(std::filesystem::file_type type) {
    using T = std::filesystem::file_type;
    switch (type) {
        case T::directory: return "a folder";
        case T::fifo: return "a FIFO";
        case T::character: return "a character device";
        case T::block: return "a block device";
        case T::socket: return "a socket";
        case T::not_found: return "nothing";
        default: return "not a file";
    }
}

// Reads into any byte container; the size is checked before and during the
// read, since the file may grow while it is read.
template <class Bytes>
bool readInto(const std::filesystem::path& file, std::uint64_t limit, Bytes& out, std::string& why) {
    out.clear();
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = fmt::format("cannot be read: {}", std::strerror(errno));
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = FileReader::notARegularFile(file);
        if (why.empty()) why = "is not a regular file";
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        why = fmt::format("is larger than {} bytes", limit);
        return false;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (have >= limit) {
                // One byte more would be past the limit: see whether there is one.
                char extra;
                const ssize_t n = ::read(fd, &extra, 1);
                if (n < 0 && errno == EINTR) continue;
                if (n > 0) {
                    ::close(fd);
                    out.clear();
                    why = fmt::format("is larger than {} bytes", limit);
                    return false;
                }
                break;
            }
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, have + 65536)));
        }
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = fmt::format("cannot be read: {}", std::strerror(errno));
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(have);
    return true;
}
}  // namespace

std::string FileReader::notARegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto here = std::filesystem::symlink_status(file, ec);
    if (ec || !std::filesystem::exists(here)) return {};
    const auto target = std::filesystem::status(file, ec);
    if (std::filesystem::is_regular_file(target)) return {};
    if (std::filesystem::is_symlink(here)) return fmt::format("is a link to {}, not a regular file", kindOf(target.type()));
    return fmt::format("is {}, not a regular file", kindOf(here.type()));
}

bool FileReader::read(const std::filesystem::path& file, std::uint64_t limit, std::string& out, std::string& why) {
    return readInto(file, limit, out, why);
}

bool FileReader::read(const std::filesystem::path& file, std::uint64_t limit, std::vector<unsigned char>& out,
                      std::string& why) {
    return readInto(file, limit, out, why);
}

std::string FileReader::quoted(std::string_view text, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace yt
