/*
 * Keeps the object tree consistent while objects change parent, scene or active state. A parent's
 * children_ or the scene's root list owns each object, so moves pass the unique_ptr along and then
 * update parent_ and scene_ to match. activeSelf_ holds the object's own switch and
 * activeInHierarchy_ the combined result; changes of the latter go through the engine's
 * activateTree and deactivateTree, and only in a live scene. Removal is likewise queued with the
 * engine or a timer rather than done on the spot.
 */
#include "platform/core/SceneObject.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

// The transform receives a reference to an object still under construction, which works because
// its constructor just stores it.
SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

// Clearing in the body matters: transform_ is declared last, so member destruction would take it
// before the components that may still use it.
SceneObject::~SceneObject() {
    // Components first: they may still look at their children while going.
    components_.clear();
    children_.clear();
}

Engine& SceneObject::engine() const { return scene_->engine(); }

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The new flag is already stored, so a scene that is not live keeps the choice without running
    // activation.
    if (!scene_->isLive() || destroying_) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy_;
    // Under an inactive parent, switching on changes activeSelf_ alone.
    if (active && parentActive && !activeInHierarchy_)
        engine().activateTree(*this);
    else if (!active && activeInHierarchy_)
        engine().deactivateTree(*this);
}

bool SceneObject::isAncestorOf(const SceneObject& other) const {
    // The walk starts at the parent, so an object is not its own ancestor; setParent() tests that
    // case separately.
    for (const SceneObject* p = other.parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}


void SceneObject::setParent(SceneObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && isAncestorOf(*newParent))) {
        engine().log().error(fmt::format("Cannot move '{}' under '{}': an object cannot be its own descendant", path(),
                                         newParent->path()));
        return;
    }
    // World values depend on the parent chain, so they must be read before parent_ changes.
    const Vector3 worldPos = transform_.position();
    const Quaternion worldRot = transform_.rotation();
    const Vector3 worldScale = transform_.lossyScale();

    // Take this object out of its current container.
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == this) {
                // Ownership moves out before the erase; erasing a filled slot would destroy this
                // very object.
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
    } else {
        self = scene_->takeRoot(*this);
    }

    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        targetScene->adoptRoot(std::move(self));
    // Descendants carry their own scene_ pointer, so a move between scenes has to visit the whole
    // subtree. An explicit stack does this without recursion.
    if (targetScene != scene_) {
        std::vector<SceneObject*> stack{this};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->scene_ = targetScene;
            for (auto& ch : o->children_) stack.push_back(ch.get());
        }
    }

    // Runs after parent_ is set, because the world setters convert through the new parent. Without
    // it the local values stay and the object shifts with its new parent.
    if (keepWorldPosition) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        const Vector3 ps = newParent ? newParent->transform_.lossyScale() : Vector3::one();
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. On an axis where
        // the parent's scale is 0, the world value is used as it is.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        transform_.setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }

    // From here scene_ is the destination scene, and the new parent may switch the object on or
    // off although activeSelf_ did not change.
    if (!scene_->isLive() || destroying_) return;
    const bool shouldBeActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (shouldBeActive && !activeInHierarchy_)
        engine().activateTree(*this);
    else if (!shouldBeActive && activeInHierarchy_)
        engine().deactivateTree(*this);
}

Component& SceneObject::attach(std::unique_ptr<Component> component, std::uint32_t hooks) {
    // Looks up the dynamic type, and does so before the pointer is moved away. The result may be
    // null, which the private overload accepts.
    const TypeInfo* type = engine().types().find(std::type_index(typeid(*component)));
    return attach(std::move(component), hooks, type);
}

Component& SceneObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    return attach(std::move(component), type.hooks(), &type);
}

// The back pointer, hooks and type are filled in before the engine hears of the component. On an
// inactive object, or in a scene that is not live, componentAdded() is not called here.
Component& SceneObject::attach(std::unique_ptr<Component> component, std::uint32_t hooks, const TypeInfo* type) {
    Component& c = *component;
    c.object_ = this;
    c.hooks_ = hooks;
    c.type_ = type;
    c.runsInBackground_ = type && type->runsInBackground();
    components_.push_back(std::move(component));
    if (scene_->isLive() && activeInHierarchy_ && !destroying_) engine().componentAdded(c);
    return c;
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

// Moves the whole tree from its root, since a child cannot change scene without its parent. Unlike
// setParent(), it leaves the active flags alone and triggers no activation. A tree already in the
// persistent scene is left as it is.
void SceneObject::markSurviveLoads() {
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    Scene& persistent = engine().scenes().persistentScene();
    if (root->scene_ == &persistent) return;
    std::unique_ptr<SceneObject> owned = root->scene_->takeRoot(*root);
    // Without ownership of the root nothing has been changed yet, so stopping here leaves the tree
    // intact.
    if (!owned) return;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = &persistent;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    persistent.adoptRoot(std::move(owned));
}

void SceneObject::destroy(double delay) {
    if (destroyPending_) return;
    Engine& e = engine();
    if (delay > 0) {
        // The timer holds a Ref, so an object that is gone by then is skipped. destroyPending_ is
        // not set here, so an earlier destroy() can still take effect. At game time 10, a delay of
        // 2 fires at 12.
        Ref<SceneObject> self(this);
        e.timers().schedule(id(), e.time().time() + delay, "destroy", [self] {
            if (SceneObject* o = self.get()) o->destroy(0);
        });
        return;
    }
    e.queueDestroy(*this);
}

}  // namespace yt
