/*
 * Builds and searches a tree in which each object is owned by its parent's child list or, at the
 * top, by the scene's root list. Creation links an object into one of those lists before deciding
 * whether it is active. Lookups and walks start at the roots, and a root can be handed out and
 * taken in again as an owning pointer.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/ObjectPath.h"

namespace yt {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    if (parent) {
        // The parent's scene decides where the child belongs and, below, whether it becomes
        // active.
        o.scene_ = parent->scene_;
        o.parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    // No components yet, so becoming active runs no hooks.
    if (o.scene_->live_) o.activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    return o;
}

namespace {
SceneObject* findIn(const std::vector<std::unique_ptr<SceneObject>>& level, const std::vector<std::string>& parts,
                    std::size_t i) {
    const std::string& seg = parts[i];
    const bool last = i + 1 == parts.size();
    for (const auto& o : level) {
        if (o->name() != seg) continue;
        if (last) return o.get();
        // Several siblings may share a name; take the first branch that has the rest.
        if (SceneObject* found = findIn(o->children(), parts, i + 1)) return found;
    }
    // Tried only after literal names led nowhere. With two siblings named "Coin", "Coin#1" skips
    // the first (seen is 0) and picks the second (seen is 1); an index past the last match gives
    // nullptr.
    const auto idx = ObjectPath::indexed(seg);
    if (!idx) return nullptr;
    std::size_t seen = 0;
    for (const auto& o : level)
        if (o->name() == idx->name && seen++ == idx->index) return last ? o.get() : findIn(o->children(), parts, i + 1);
    return nullptr;
}

void visit(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    fn(o);
    // The index and count are read afresh each round, so the callback may append children, and
    // they are visited too.
    for (std::size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), fn);
}
}  // namespace

SceneObject* Scene::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    return findIn(roots_, ObjectPath::split(path), 0);
}

void Scene::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) visit(*roots_[i], fn);
}

std::size_t Scene::objectCount() const {
    std::size_t n = 0;
    forEachObject([&](SceneObject&) { ++n; });
    return n;
}

std::unique_ptr<SceneObject> Scene::takeRoot(SceneObject& object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == &object) {
            // Ownership is moved out before the erase, which would otherwise destroy the object.
            // An object that is not a root here gives nullptr.
            std::unique_ptr<SceneObject> owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    return nullptr;
}

void Scene::adoptRoot(std::unique_ptr<SceneObject> object) {
    object->parent_ = nullptr;
    roots_.push_back(std::move(object));
}

}  // namespace yt
