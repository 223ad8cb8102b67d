/*
 * Passes changed content files on while the game runs: scenes to the SceneLibrary, models and
 * sounds to the readers given at construction. ContentWatcher gathers the changes, and they are
 * handled one after another when `poll` is called. A failure is logged and kept in `problem_`; the
 * next file read well clears it.
 */
#include "app/SceneReloader.h"

#include <fmt/format.h>

#include "app/ContentWatcher.h"
#include "platform/core/Engine.h"
#include "platform/scenes/SceneLibrary.h"

namespace yt {

SceneReloader::SceneReloader(Engine& engine, const std::filesystem::path& content, Reread rereadModel,
                             Reread rereadSound)
    : engine_(engine), modelReader_(std::move(rereadModel)), soundReader_(std::move(rereadSound)) {
    std::string why;
    // `why` stays empty when a folder is merely missing, but is filled when even one cannot be
    // watched; the others are still polled then.
    watcher_ = std::make_unique<ContentWatcher>(content, why);
    if (!why.empty()) engine_.log().error("Watch: the content cannot be watched: " + why);
    else engine_.log().info(fmt::format("Watch: watching {} for changes", content.string()));
}

// Defined here because the unique_ptr needs the complete ContentWatcher type to delete it.
SceneReloader::~SceneReloader() = default;

void SceneReloader::poll() {
    for (const std::filesystem::path& file : watcher_->poll()) {
        const std::filesystem::path folder = file.parent_path().filename();
        // Only the last folder's name counts, so sounds/music/a.ogg is matched as "music". Files
        // in scenes that are not .json are passed over without a log line.
        if (folder == "scenes" && file.extension() == ".json") reloadScene(file);
        else if (folder == "models" && modelReader_ && (file.extension() == ".glb" || file.extension() == ".gltf"))
            reread(file, modelReader_, "the model is drawn as it was");
        else if ((folder == "sounds" || folder == "music") && soundReader_ && file.extension() == ".ogg")
            reread(file, soundReader_, "the sound plays as it was");
        else if (folder != "scenes")
            engine_.log().info(fmt::format("Watch: {} changed; it is read at the next start", file.string()));
    }
}

void SceneReloader::reloadScene(const std::filesystem::path& file) {
    std::string name;
    const SceneErrors errors = SceneLibrary::of(engine_).reloadFile(file, name);
    if (!errors.empty()) {
        // The log gets all the errors, `show` just the first; returning here keeps the active
        // scene from being loaded again.
        for (const SceneError& e : errors) engine_.log().error("Watch: " + e.toString() + "; the scene runs on as it was");
        show("Not reloaded: " + errors.front().toString());
        return;
    }
    show("");
    if (name == engine_.scenes().activeSceneName()) {
        engine_.log().info(fmt::format("Watch: {} read again; {} loaded again from its start", file.string(), name));
        engine_.scenes().load(name);
    } else {
        engine_.log().info(fmt::format("Watch: {} read again; {} is built from it at its next load", file.string(), name));
    }
}

void SceneReloader::reread(const std::filesystem::path& file, const Reread& reader, const char* kept) {
    std::string why;
    if (reader(file, why)) {
        engine_.log().info(fmt::format("Watch: {} read again", file.string()));
        show("");
        return;
    }
    engine_.log().error(fmt::format("Watch: {}: {}; {}", file.string(), why, kept));
    show(fmt::format("Not reloaded: {}: {}", file.string(), why));
}

// One slot serves all files, so the newest outcome wins and an empty text also clears another
// file's problem.
void SceneReloader::show(const std::string& problem) { problem_ = problem; }

}  // namespace yt
