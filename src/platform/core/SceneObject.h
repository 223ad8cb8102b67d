// SceneObject: the unit of scene content. A name, a tag, an active flag, a
// place in a tree of objects, a transform and components. The object is active
// in the hierarchy when it and all its parents are active. Its scene owns it;
// everything else holds a Ref.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace yt {

class Engine;
class Scene;
class TypeInfo;

class SceneObject final : public Object {
public:
    // Objects are made by Scene::createObject.
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation creates (first time) and enables the components of every object
    // that becomes active in the hierarchy; deactivation disables them and ends
    // their timed sequences.
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    // The child at `index`, or nullptr beyond the end.
    SceneObject* child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Moves this object under `newParent` (nullptr: a root of its scene). With
    // `keepWorldPosition` its world placement stays as it was.
    void setParent(SceneObject* newParent, bool keepWorldPosition = true);
    bool isAncestorOf(const SceneObject& other) const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), hooksOverriddenBy<T>());
        return ref;
    }
    // For components made by the type registry; `hooks` as hooksOverriddenBy<T>().
    Component& attach(std::unique_ptr<Component> component, std::uint32_t hooks);
    // The same for a component made by `type` (its hooks are the type's), which
    // spares looking the type up again.
    Component& attach(std::unique_ptr<Component> component, const TypeInfo& type);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants in scene order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene& scene() const { return *scene_; }
    Engine& engine() const;
    // Names from the root of its scene, joined by '/': "Canvas/Win_Panel".
    std::string path() const;

    // Keeps this object's tree (from its root) when the active scene is replaced.
    void markSurviveLoads();
    // Removes this object and its children at the end of the frame, or after
    // `delay` seconds of game time.
    void destroy(double delay = 0);
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Scene;

    Component& attach(std::unique_ptr<Component> component, std::uint32_t hooks, const TypeInfo* type);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // kept up to date while the scene is live
    bool destroyPending_ = false;
    bool destroying_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

}  // namespace yt
