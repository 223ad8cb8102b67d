// SceneReloader: `--watch`. Polled once a frame, it reads again each scene
// file of the content that changed. A sound one takes the place of its scene,
// and when that scene is the one being played it is loaded again from its
// start (the gameplay scene on the same level, which the saved keys name);
// another scene is built from the new file at its next load. A file with a
// problem leaves everything as it was: each problem goes to the error log
// with the file and the place, and the first is put up on screen (a Caption
// of the persistent scene) until a sound edit comes. Models and sounds are
// read at start only: a change to one is said in the log.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Ref.h"

namespace yt {

class Caption;
class ContentWatcher;
class Engine;

class SceneReloader {
public:
    SceneReloader(Engine& engine, const std::filesystem::path& content);
    ~SceneReloader();
    SceneReloader(const SceneReloader&) = delete;
    SceneReloader& operator=(const SceneReloader&) = delete;

    // Takes in what changed since the last call.
    void poll();
    // The problem on screen, or "".
    std::string shownProblem() const;

private:
    void reloadScene(const std::filesystem::path& file);
    void show(const std::string& problem);

    Engine& engine_;
    std::unique_ptr<ContentWatcher> watcher_;
    Ref<Caption> banner_;
};

}  // namespace yt
