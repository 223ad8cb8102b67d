// SceneReloader: `--watch`. Polled once a frame, it reads again each scene
// file of the content that changed. A sound one takes the place of its scene,
// and when that scene is the one being played it is loaded again from its
// start (the gameplay scene on the same level, which the saved keys name);
// another scene is built from the new file at its next load. A file with a
// problem leaves everything as it was: each problem goes to the error log
// with the file and the place, and the first is kept for the window to put
// up on screen until a sound edit comes. A changed model goes to
// `rereadModel`, the window's renderer, and is drawn anew at once (without
// a renderer, or for a sound, which is read at start only, the log says so).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>


namespace yt {

class ContentWatcher;
class Engine;

class SceneReloader {
public:
    using ModelReader = std::function<bool(const std::filesystem::path& file, std::string& why)>;
    SceneReloader(Engine& engine, const std::filesystem::path& content, ModelReader rereadModel = nullptr);
    ~SceneReloader();
    SceneReloader(const SceneReloader&) = delete;
    SceneReloader& operator=(const SceneReloader&) = delete;

    // Takes in what changed since the last call.
    void poll();
    // The problem to put up on screen, or "".
    const std::string& shownProblem() const { return problem_; }

private:
    void reloadScene(const std::filesystem::path& file);
    void rereadModel(const std::filesystem::path& file);
    void show(const std::string& problem);

    Engine& engine_;
    std::unique_ptr<ContentWatcher> watcher_;
    ModelReader modelReader_;
    std::string problem_;
};

}  // namespace yt
