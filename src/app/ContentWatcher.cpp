#include "app/ContentWatcher.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <sys/inotify.h>  // for: being told of the content's files changing
#include <unistd.h>       // for: read, close

namespace yt {

ContentWatcher::ContentWatcher(const std::filesystem::path& content, std::string& why) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        why = std::strerror(errno);
        return;
    }
    for (const char* name : kFolders) {
        const std::filesystem::path folder = content / name;
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) continue;
        // Editors save by writing the file, or by writing another and moving it over.
        const int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
        if (wd < 0) {
            why = folder.string() + ": " + std::strerror(errno);
            continue;
        }
        folders_[wd] = folder;
    }
}

ContentWatcher::~ContentWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::filesystem::path> ContentWatcher::poll() {
    std::vector<std::filesystem::path> changed;
    if (fd_ < 0) return changed;
    alignas(inotify_event) std::array<char, 8192> buffer;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n <= 0) break;  // nothing more for now (EAGAIN), or the watch has gone
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->len == 0 || (e->mask & IN_ISDIR)) continue;
            auto folder = folders_.find(e->wd);
            if (folder == folders_.end()) continue;
            const std::filesystem::path file = folder->second / e->name;
            if (std::find(changed.begin(), changed.end(), file) == changed.end()) changed.push_back(file);
        }
    }
    return changed;
}

}  // namespace yt
