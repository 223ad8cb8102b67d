// SceneManager: scenes by name. A registered builder makes a scene's content;
// loading replaces the active scene at the end of the frame (at once when no
// frame is running), keeping the objects marked to survive loads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"

namespace yt {

class Engine;
class Scene;

// A background load in progress; done once the scene has replaced the old one
// (or failed to load).
struct AsyncLoad {
    std::string sceneName;
    double startedAt = 0;    // real clock
    std::uint64_t startedFrame = 0;
    float progress = 0;      // 0 to 1
    bool isDone = false;
    bool failed = false;
};

class SceneManager {
public:
    // Fills `scene`; on failure returns false with `error` set, and the scene is
    // thrown away whole.
    using Builder = std::function<bool(Scene& scene, std::string& error)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void registerScene(std::string name, Builder builder);
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;

    // Replaces the active scene with a fresh copy of `name`.
    void load(std::string name);
    // The same, finishing on a later frame (after the background load time).
    std::shared_ptr<const AsyncLoad> loadAsync(std::string name);
    void setBackgroundLoadTime(double realSeconds) { backgroundLoadTime_ = realSeconds; }

    Scene* activeScene() const { return active_.get(); }
    std::string activeSceneName() const;
    // Holds the objects that survive loads.
    Scene& persistentScene() const { return *persistent_; }

    // Raised after a loaded scene's objects have been created and enabled.
    Signal<Scene&> sceneLoaded;

    // Engine: end of frame. Applies the loads that are due, in request order.
    void applyDue();
    // Engine shutdown: unloads everything.
    void unloadAll();

private:
    struct Request {
        std::string name;
        std::shared_ptr<AsyncLoad> async;  // null for an immediate load
    };
    void apply(const Request& request);

    Engine& engine_;
    std::map<std::string, Builder, std::less<>> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Request> pending_;
    double backgroundLoadTime_ = 0.1;
    bool applying_ = false;
};

}  // namespace yt
