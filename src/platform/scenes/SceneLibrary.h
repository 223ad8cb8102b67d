// SceneLibrary: the scene files of the game, registered by name with the scene
// manager. Each file is read and checked (and built once on trial) when it is
// added, so a bad file is refused at start with its errors instead of failing
// at the moment it is loaded; every load then builds a fresh scene from the
// checked document.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/EngineModule.h"
#include "platform/core/Signal.h"
#include "platform/scenes/SceneDocument.h"
#include "platform/scenes/SceneError.h"

namespace yt {

class Engine;
class Scene;
class TypeRegistry;

class SceneLibrary final : public EngineModule {
public:
    explicit SceneLibrary(Engine& engine) : engine_(engine) {}
    static SceneLibrary& of(Engine& engine);

    // Adds every "*.json" file of `folder`, in name order. Returns the problems;
    // a file with problems is not registered, the others are.
    SceneErrors addFolder(const std::filesystem::path& folder);
    SceneErrors addFile(const std::filesystem::path& file);
    const SceneDocument* document(std::string_view name) const;
    // Reads `file` again (a scene edited while the game runs): when it is
    // sound it takes the place of the scene of its name, whose next load
    // builds it, and `name` is that scene's; otherwise the problems, and the
    // scene stays as it was.
    SceneErrors reloadFile(const std::filesystem::path& file, std::string& name);

    // Raised when a scene has been built from its file, before it goes live
    // (scripted runs change values here).
    Signal<Scene&> sceneBuilt;

    // Reads and trial-builds a file without registering it; `inspect`, when
    // given, looks at the built scene for what only its caller can judge
    // (that a named model exists).
    static SceneErrors check(const TypeRegistry& types, const std::filesystem::path& file,
                             const std::function<void(const Scene&, SceneErrors&)>& inspect = {});
    // The files `check` looks at for a folder.
    static std::vector<std::filesystem::path> sceneFiles(const std::filesystem::path& folder);

private:
    // Trial-builds `doc` and registers it under its name, in place of any before.
    SceneErrors add(const std::shared_ptr<const SceneDocument>& doc);

    Engine& engine_;
    std::map<std::string, std::shared_ptr<const SceneDocument>, std::less<>> documents_;
};

}  // namespace yt
