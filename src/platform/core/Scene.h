// Scene: a named tree of scene objects. While a scene is being built nothing
// runs; once it goes live (the scene manager loads it) every change to its
// objects runs the lifecycle hooks at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace yt {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }
    bool isLive() const { return live_; }

    // A new active object, a root or a child of `parent` (which must be in this
    // scene). In a live scene it takes part in the lifecycle at once.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // The object at a path of names from a root ("Canvas/Win_Panel", see
    // ObjectPath); the first match in scene order, or nullptr.
    SceneObject* find(std::string_view path) const;

    // Every object, parents before children, in scene order.
    void forEachObject(const std::function<void(SceneObject&)>& fn) const;
    std::size_t objectCount() const;

private:
    friend class Engine;
    friend class SceneObject;
    friend class SceneManager;

    std::unique_ptr<SceneObject> takeRoot(SceneObject& object);
    void adoptRoot(std::unique_ptr<SceneObject> object);

    Engine& engine_;
    std::string name_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace yt
