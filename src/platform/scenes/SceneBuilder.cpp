#include "platform/scenes/SceneBuilder.h"

#include <fmt/format.h>

#include <unordered_map>

#include "platform/core/Binding.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace yt {

namespace {

class Builder {
public:
    Builder(const SceneDocument& doc, Scene& scene, SceneErrors& errors) : doc_(doc), scene_(scene), errors_(errors) {
        objects_.reserve(doc.objectCount);
    }

    bool run() {
        for (const auto& r : doc_.roots) make(*r, nullptr);
        for (const auto& r : doc_.roots) wire(*r);
        return errors_.empty();
    }

private:
    void make(const ObjectSpec& spec, SceneObject* parent) {
        SceneObject& o = scene_.createObject(spec.name, parent);
        o.setTag(spec.tag);
        o.setActive(spec.active);
        Transform& t = o.transform();
        t.setLocalPosition(spec.position);
        t.setLocalEulerAngles(spec.rotation);
        t.setLocalScale(spec.scale);
        objects_[&spec] = &o;
        for (const ComponentSpec& c : spec.components) {
            Component& made = o.attach(c.type->create(), c.type->hooks());
            made.setEnabled(c.enabled);
            components_[&c] = &made;
        }
        for (const auto& ch : spec.children) make(*ch, &o);
    }

    Object* target(const RefSpec& r) const {
        if (r.targetComponent) return components_.at(r.targetComponent);
        return objects_.at(r.target);
    }

    void wire(const ObjectSpec& spec) {
        for (const ComponentSpec& c : spec.components) {
            Component& comp = *components_.at(&c);
            for (const FieldSpec& f : c.fields) {
                Value v = f.value;
                if (f.isReference) {
                    v = f.ref ? Value(Ref<Object>(target(*f.ref))) : Value();
                } else if (!f.listRefs.empty()) {
                    Value::List list = *f.value.asList();
                    for (const auto& [index, ref] : f.listRefs)
                        list[index] = ref ? Value(Ref<Object>(target(*ref))) : Value(Ref<Object>());
                    v = std::move(list);
                }
                if (std::string problem = f.field->set(comp, v); !problem.empty())
                    errors_.push_back({doc_.file, f.place, "expected " + problem});
            }
            for (const BindingListSpec& b : c.bindings) {
                std::vector<Binding>& list = b.list->list(comp);
                for (const CallSpec& call : b.calls) {
                    Binding made;
                    auto* targetComp = static_cast<Component*>(components_.at(call.target.targetComponent));
                    if (std::string problem = Binding::make(*targetComp, call.operation, call.argument, made);
                        !problem.empty())
                        errors_.push_back({doc_.file, call.place, problem});
                    else
                        list.push_back(std::move(made));
                }
            }
        }
        for (const auto& ch : spec.children) wire(*ch);
    }

    const SceneDocument& doc_;
    Scene& scene_;
    SceneErrors& errors_;
    std::unordered_map<const ObjectSpec*, SceneObject*> objects_;
    std::unordered_map<const ComponentSpec*, Component*> components_;
};

}  // namespace

bool SceneBuilder::build(const SceneDocument& document, Scene& scene, SceneErrors& errors) {
    const std::size_t before = errors.size();
    Builder b(document, scene, errors);
    b.run();
    return errors.size() == before;
}

}  // namespace yt
