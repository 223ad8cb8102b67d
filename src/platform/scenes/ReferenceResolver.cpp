/*
 * Walks the finished tree depth first and writes into each reference the indexes of what it names.
 * `chain_` runs from a root to the object being walked, so a relative path can start at its end.
 * `found_` and `foundComponent_` carry a target from resolve() to resolveCall() and hold only
 * until the next resolve(). A reference that fails is reported and the walk goes on. The tree must
 * be numbered beforehand, because the indexes are copied from the targets.
 */
#include "platform/scenes/ReferenceResolver.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/ObjectPath.h"
#include "platform/reflect/Binding.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

void ReferenceResolver::resolve(SceneDocument& doc) {
    doc_ = &doc;
    for (ObjectSpec& r : doc.roots) resolveObject(r);
    doc_ = nullptr;
}

void ReferenceResolver::resolveObject(ObjectSpec& o) {
    chain_.push_back(&o);
    for (ComponentSpec& c : o.components) {
        for (FieldSpec& f : c.fields) {
            // An empty `ref` is a null reference, with nothing to look up.
            if (f.isReference && f.ref) resolve(*f.ref, f.place, &f.field->type);
            for (auto& [index, ref] : f.listRefs)
                if (ref) resolve(*ref, f.place, &f.field->type, index);
        }
        for (BindingListSpec& b : c.bindings)
            for (CallSpec& call : b.calls) resolveCall(call);
    }
    for (ObjectSpec& ch : o.children) resolveObject(ch);
    chain_.pop_back();
}

bool ReferenceResolver::resolve(RefSpec& ref, const WrittenPlace& written, const FieldType* type,
                                std::optional<std::size_t> entry) {
    // Made only for a message: most references resolve.
    auto place = [&] {
        std::string p = SpecPath::place(chain_, written);
        return entry ? fmt::format("{}[{}]", p, *entry) : p;
    };
    // Both are left from the previous reference: an old chain would give an absolute path the
    // wrong start, and an old component would pass for this target's.
    found_.clear();
    foundComponent_ = nullptr;
    bool found = false;
    // An empty path skips the split, so `parts_[0]` is read only for a path with text, and it ends
    // in the error below.
    if (!ref.path.empty()) {
        ObjectPath::split(ref.path, parts_);
        if (parts_[0] == "." || parts_[0] == "..") found_ = chain_;  // relative: from the holder
        found = finder_.find(doc_->roots, found_, parts_);
    }
    if (!found) {
        errors_.add(place(), fmt::format("no object at '{}'{}", ref.path,
                                         ref.path.rfind('.', 0) == 0
                                             ? fmt::format(" (from '{}')", SpecPath::text(chain_))
                                             : ""));
        return false;
    }
    const ObjectSpec& target = *found_.back();
    ref.targetObject = target.index;
    if (!ref.component.empty()) {
        std::string why;
        const auto index = SpecPath::findComponent(types_, found_, ref.component, why);
        if (!index) {
            errors_.add(place(), why);
            return false;
        }
        foundComponent_ = &target.components[*index];
        ref.targetComponent = foundComponent_->index;
    }
    if (type && type->componentType) {
        const TypeInfo* wanted = types_.find(std::type_index(*type->componentType));
        if (wanted) {
            // A component named by the reference must itself be of the wanted type. With none
            // named, one such component on the target is enough, and `targetComponent` stays
            // empty.
            const bool ok = foundComponent_ ? foundComponent_->type->isA(*wanted)
                                      : std::any_of(target.components.begin(), target.components.end(),
                                                    [&](const ComponentSpec& c) { return c.type->isA(*wanted); });
            if (!ok) {
                errors_.add(place(), fmt::format("'{}' has no {}", SpecPath::text(found_), wanted->name()));
                return false;
            }
        }
    }
    return true;
}

void ReferenceResolver::resolveCall(CallSpec& call) {
    // No field type is passed, so resolve() checks only the object and the component named; the
    // operation is checked here.
    if (!resolve(call.target, call.place, nullptr)) return;
    const ObjectSpec& target = *found_.back();
    const ComponentSpec* comp = foundComponent_;
    const OperationInfo* op = nullptr;
    if (comp) {
        op = comp->type->operation(call.operation);
        if (!op) {
            errors_.add(SpecPath::place(chain_, call.place),
                        fmt::format("{} has no operation '{}'", comp->type->name(), call.operation));
            return;
        }
    } else {
        // With no component named, the first one in the object's order that has the operation is
        // taken, even if a later one has it too.
        for (const ComponentSpec& cand : target.components)
            if ((op = cand.type->operation(call.operation))) {
                comp = &cand;
                break;
            }
        if (!op) {
            errors_.add(SpecPath::place(chain_, call.place),
                        fmt::format("no component of '{}' has an operation '{}'", SpecPath::text(found_),
                                    call.operation));
            return;
        }
        // SceneBuilder binds a call to a component and not to an object, so the choice has to be
        // stored.
        call.target.targetComponent = comp->index;
    }
    // Judged from the operation's description and the argument alone, as no component has been
    // made yet.
    if (std::string problem = Binding::argumentProblem(comp->type->name(), *op, call.argument); !problem.empty())
        errors_.add(SpecPath::place(chain_, call.place), problem);
}

}  // namespace yt
