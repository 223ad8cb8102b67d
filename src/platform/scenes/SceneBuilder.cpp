/*
 * Builds a document in two walks over its tree. The first makes the objects and components and
 * files their pointers by index; the second sets fields and binds calls. A reference may name
 * something later in the tree, so the second needs the tables complete, and an error in the first
 * stops the build before it. Both walks keep `chain_` in step with the recursion, because the
 * places in messages are put together from it.
 */
#include "platform/scenes/SceneBuilder.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/reflect/Binding.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/SpecPath.h"

namespace yt {

namespace {

// Serves a single build. The two tables are sized from the document's counts and start out null,
// so a slot that is already filled shows an index used twice. The document, scene and error list
// are held by reference and must outlive it.
class Builder {
public:
    Builder(const SceneDocument& doc, Scene& scene, SceneErrors& errors)
        : doc_(doc), scene_(scene), errors_(errors), before_(errors.size()), objects_(doc.objectCount),
          components_(doc.componentCount) {}

    bool run() {
        for (const ObjectSpec& r : doc_.roots) make(r, nullptr);
        // wire() uses the tables' pointers without checking them all, so it runs only when make()
        // has added no error.
        if (errors_.size() != before_) return false;
        for (const ObjectSpec& r : doc_.roots) wire(r);
        return errors_.empty();
    }

private:
    void make(const ObjectSpec& node, SceneObject* parent) {
        chain_.push_back(&node);
        // With a count of 2 and both objects left at index 0, the first takes the slot and the
        // second is refused, along with its components and children.
        if (node.index >= objects_.size() || objects_[node.index]) {
            errors_.push_back({doc_.file, SpecPath::text(chain_),
                               "the document's objects are not numbered (read it with SceneFile)"});
            chain_.pop_back();
            return;
        }
        SceneObject& o = scene_.createObject(node.name, parent);
        o.setTag(node.tag);
        o.setActive(node.active);
        Transform& t = o.transform();
        t.setLocalPosition(node.position);
        // A new transform is unrotated already, as are most objects in a file
        // (a rotation of -0 degrees is still set: its quaternion keeps the sign).
        const Vector3& r = node.rotation;
        if (r != Vector3{} || std::signbit(r.x) || std::signbit(r.y) || std::signbit(r.z)) t.setLocalEulerAngles(r);
        t.setLocalScale(node.scale);
        // The object must keep its address while others are created, since the table holds a
        // pointer to it until the build ends.
        objects_[node.index] = &o;
        for (const ComponentSpec& c : node.components) {
            if (c.index >= components_.size() || components_[c.index]) {
                errors_.push_back({doc_.file, SpecPath::text(chain_) + ": " + c.type->name(),
                                   "the document's components are not numbered (read it with SceneFile)"});
                chain_.pop_back();
                return;
            }
            Component& made = o.attach(c.type->create(), *c.type);
            made.setEnabled(c.enabled);
            components_[c.index] = &made;
        }
        for (const ObjectSpec& ch : node.children) make(ch, &o);
        chain_.pop_back();
    }

    // What a reference of a read document names: one of its own objects or
    // components, made by make(). Null, with an error, for one never resolved.
    Object* target(const RefSpec& r, const WrittenPlace& place) {
        // The component index comes first: a reference that names a component also has its
        // object's index, and must yield the component.
        if (r.targetComponent) return component(r, place);
        if (r.targetObject && *r.targetObject < objects_.size()) return objects_[*r.targetObject];
        return unresolved(place);
    }
    // Calls come here directly, as they need a component: an object index alone counts as
    // unresolved.
    Component* component(const RefSpec& r, const WrittenPlace& place) {
        if (r.targetComponent && *r.targetComponent < components_.size()) return components_[*r.targetComponent];
        return unresolved(place);
    }
    // The nullptr_t result lets both callers return it as their own pointer type.
    std::nullptr_t unresolved(const WrittenPlace& place) {
        errors_.push_back({doc_.file, SpecPath::place(chain_, place),
                           "the document's references are not resolved (read it with SceneFile)"});
        return nullptr;
    }

    void wire(const ObjectSpec& node) {
        chain_.push_back(&node);
        for (const ComponentSpec& c : node.components) {
            Component& comp = *components_.at(c.index);
            for (const FieldSpec& f : c.fields) {
                // Only references differ from build to build; other values are set as read.
                std::string problem;
                if (f.isReference) {
                    // A null reference sets an empty Value; `f.value` is not read for a field that
                    // is itself a reference.
                    problem = f.field->set(comp, f.ref ? Value(Ref<Object>(target(*f.ref, f.place))) : Value());
                } else if (!f.listRefs.empty()) {
                    // Works on a copy, since the document is const and its list holds no built
                    // objects. With `listRefs` naming entry 2, only that entry is replaced and the
                    // others stay as read.
                    Value::List list = *f.value.asList();
                    for (const auto& [index, ref] : f.listRefs)
                        list[index] = Value(Ref<Object>(ref ? target(*ref, f.place) : nullptr));
                    const Value filled(std::move(list));
                    problem = f.field->set(comp, filled);
                } else {
                    problem = f.field->set(comp, f.value);
                }
                // set() answers with what it expected, or with an empty text when it took the
                // value.
                if (!problem.empty())
                    errors_.push_back({doc_.file, SpecPath::place(chain_, f.place), "expected " + problem});
            }
            for (const BindingListSpec& b : c.bindings) {
                // The component's own list, so calls are added to it in the order written.
                std::vector<Binding>& list = b.list->list(comp);
                for (const CallSpec& call : b.calls) {
                    Component* targetComp = component(call.target, call.place);
                    // An unresolved target has been reported by component(); the calls after it
                    // are still bound.
                    if (!targetComp) continue;
                    Binding made;
                    if (std::string problem = Binding::make(*targetComp, call.operation, call.argument, made);
                        !problem.empty())
                        errors_.push_back({doc_.file, SpecPath::place(chain_, call.place), problem});
                    else
                        list.push_back(std::move(made));
                }
            }
        }
        for (const ObjectSpec& ch : node.children) wire(ch);
        chain_.pop_back();
    }

    const SceneDocument& doc_;
    Scene& scene_;
    SceneErrors& errors_;
    std::size_t before_;  // the errors there were before this build
    std::vector<SceneObject*> objects_;    // by ObjectSpec::index
    std::vector<Component*> components_;   // by ComponentSpec::index
    std::vector<const ObjectSpec*> chain_;  // the object being made or wired, and those above it
};

}  // namespace

// Success means that this build added no error: with 3 in the list before and 3 after, it returns
// true. After a failure the scene may be partly filled, as nothing made is taken back.
bool SceneBuilder::build(const SceneDocument& document, Scene& scene, SceneErrors& errors) {
    const std::size_t before = errors.size();
    Builder b(document, scene, errors);
    b.run();
    return errors.size() == before;
}

}  // namespace yt
