#include "platform/core/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/core/FileReader.h"

namespace yt {

FileWriter::FileWriter(std::filesystem::path target) : target_(std::move(target)) {
    // A device or a FIFO at the target is not replaced by a file (nor written into).
    why_ = FileReader::notARegularFile(target_);
    std::error_code ec;
    if (!why_.empty() && std::filesystem::is_symlink(target_, ec) && !std::filesystem::exists(target_, ec)) why_.clear();
    if (!why_.empty()) return;
    // ".NAME.XXXXXX": hidden beside the target, on its file system, so the rename is one step.
    temp_ = (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        fail("cannot be written", error);
        return;
    }
    // As a file the game creates would be (the temporary one starts private).
    if (::fchmod(fd_, 0644) != 0) fail("cannot be written", errno);
}

FileWriter::~FileWriter() {
    if (!committed_) discard();
}

void FileWriter::fail(const char* what, int error) {
    if (why_.empty()) why_ = fmt::format("{}: {}", what, std::strerror(error));
}

void FileWriter::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool FileWriter::write(const void* data, std::size_t size) {
    if (!ok()) return false;
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing and says nothing is a full disk.
            fail("cannot be written", n < 0 ? errno : ENOSPC);
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileWriter::commit() {
    if (!ok()) {
        discard();
        return false;
    }
    // A full disk or a lost network file system may only say so at the close.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        fail("cannot be written", errno);
        discard();
        return false;
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail("cannot be put in place", errno);
        discard();
        return false;
    }
    temp_.clear();
    committed_ = true;
    return true;
}

bool FileWriter::replace(const std::filesystem::path& target, std::string_view bytes, std::string& why) {
    FileWriter out(target);
    if (out.write(bytes.data(), bytes.size()) && out.commit()) return true;
    why = out.why();
    return false;
}

}  // namespace yt
