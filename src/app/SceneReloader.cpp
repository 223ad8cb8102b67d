#include "app/SceneReloader.h"

#include <fmt/format.h>

#include "app/ContentWatcher.h"
#include "platform/core/Engine.h"
#include "platform/scenes/SceneLibrary.h"

namespace yt {

SceneReloader::SceneReloader(Engine& engine, const std::filesystem::path& content, ModelReader rereadModel)
    : engine_(engine), modelReader_(std::move(rereadModel)) {
    std::string why;
    watcher_ = std::make_unique<ContentWatcher>(content, why);
    if (!why.empty()) engine_.log().error("Watch: the content cannot be watched: " + why);
    else engine_.log().info(fmt::format("Watch: watching {} for changes", content.string()));
}

SceneReloader::~SceneReloader() = default;

void SceneReloader::poll() {
    for (const std::filesystem::path& file : watcher_->poll()) {
        const std::filesystem::path folder = file.parent_path().filename();
        if (folder == "scenes" && file.extension() == ".json") reloadScene(file);
        else if (folder == "models" && modelReader_ && (file.extension() == ".glb" || file.extension() == ".gltf"))
            rereadModel(file);
        else if (folder != "scenes")
            engine_.log().info(fmt::format("Watch: {} changed; it is read at the next start", file.string()));
    }
}

void SceneReloader::reloadScene(const std::filesystem::path& file) {
    std::string name;
    const SceneErrors errors = SceneLibrary::of(engine_).reloadFile(file, name);
    if (!errors.empty()) {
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

void SceneReloader::rereadModel(const std::filesystem::path& file) {
    std::string why;
    if (modelReader_(file, why)) {
        engine_.log().info(fmt::format("Watch: {} read again", file.string()));
        show("");
        return;
    }
    engine_.log().error(fmt::format("Watch: {}: {}; the model is drawn as it was", file.string(), why));
    show(fmt::format("Not reloaded: {}: {}", file.string(), why));
}

void SceneReloader::show(const std::string& problem) { problem_ = problem; }

}  // namespace yt
