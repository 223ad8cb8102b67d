// SceneReloader: `--watch`. Polled once a frame, it reads again each scene
// file of the content that changed. A sound one takes the place of its scene,
// and when that scene is the one being played it is loaded again from its
// start (the gameplay scene on the same level, which the saved keys name);
// another scene is built from the new file at its next load. A file with a
// problem leaves everything as it was: each problem goes to the error log
// with the file and the place, and the first is kept for the window to put
// up on screen until a sound edit comes. A changed model goes to
// `rereadModel`, the window's renderer, and is drawn anew at once; a changed
// sound to `rereadSound`, the window's sound player, and is heard anew at
// once (without them, as headless, the log says it is read at the next start).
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
    // Reads a changed file again; false, with why, when it cannot be used.
    using Reread = std::function<bool(const std::filesystem::path& file, std::string& why)>;
    SceneReloader(Engine& engine, const std::filesystem::path& content, Reread rereadModel = nullptr,
                  Reread rereadSound = nullptr);
    ~SceneReloader();
    SceneReloader(const SceneReloader&) = delete;
    SceneReloader& operator=(const SceneReloader&) = delete;

    // Takes in what changed since the last call.
    void poll();
    // The problem to put up on screen, or "".
    const std::string& shownProblem() const { return problem_; }

private:
    void reloadScene(const std::filesystem::path& file);
    void reread(const std::filesystem::path& file, const Reread& reader, const char* kept);
    void show(const std::string& problem);

    Engine& engine_;
    std::unique_ptr<ContentWatcher> watcher_;
    Reread modelReader_;
    Reread soundReader_;
    std::string problem_;
};

}  // namespace yt
