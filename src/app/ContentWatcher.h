// ContentWatcher: which files of the content folder changed, for `--watch`.
// It asks the kernel (inotify) to be told of files written or moved in
// under the scene, model and sound folders (and the music in the sounds),
// and hands them over
// when polled, at most once each a poll. Polling never waits; without
// `--watch` no watcher is made, so nothing is watched and nothing costs.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace yt {

class ContentWatcher {
public:
    // The folders under `content` that are watched.
    static constexpr const char* kFolders[] = {"scenes", "models", "sounds", "sounds/music"};

    // Starts watching; `why` says what could not be watched (the game goes
    // on without it).
    ContentWatcher(const std::filesystem::path& content, std::string& why);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    bool watching() const { return fd_ >= 0; }
    // The files changed since the last poll, each once, in the order first seen.
    std::vector<std::filesystem::path> poll();

private:
    int fd_ = -1;
    std::map<int, std::filesystem::path> folders_;  // by watch descriptor
};

}  // namespace yt
