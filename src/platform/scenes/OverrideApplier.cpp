/*
 * Takes each path of a "set", finds the object it leads to and writes the changes straight into
 * the specs of the tree being read. Entries apply in written order to the same tree, so a rename
 * by one is in place when the next is looked up. A part that does not fit is reported and skipped
 * while the rest go on. `parts_` and `chain_` are refilled for each path, and after a successful
 * search `chain_` ends at the object being changed.
 */
#include "platform/scenes/OverrideApplier.h"

#include <fmt/format.h>

#include "platform/core/ObjectPath.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

using namespace std::string_view_literals;

void OverrideApplier::apply(const Json& set, ObjectSpec& instance, const std::string& place,
                            const ReadPosition& position) {
    if (!set.is_object()) {
        errors_.add(place, "\"set\" must map paths inside the instance to what they change");
        return;
    }
    // The instance's own index in a chain that starts at a root: 0 when it is a root, 2 when two
    // objects lie above it.
    const std::size_t instanceLevel = position.level();
    for (const auto& [path, changes] : set.items()) {
        // For messages only, so made when one needs it.
        std::string whereText;
        auto where = [&, &key = path]() -> const std::string& {
            if (whereText.empty()) whereText = place + ": set[\"" + key + "\"]";
            return whereText;
        };
        // Paths inside the instance, from its root; the objects above it are
        // still being read, so only what was read before is found there.
        ObjectPath::split(path, parts_);
        // Rebuilt for each path, because find() leaves in it the chain of the object it reached.
        chain_.assign(position.above().begin(), position.above().end());
        chain_.push_back(&instance);
        if (!finder_.find({}, chain_, parts_)) {
            errors_.add(where(), fmt::format("no object '{}' inside the instance", path));
            continue;
        }
        ObjectSpec& target = *chain_.back();
        // With the instance at level 2, a target whose chain has only two objects, or another
        // object as its third, lies outside. The changes still apply; the path is only counted.
        if (chain_.size() <= instanceLevel || chain_[instanceLevel] != &instance) ++pathsOutside_;
        if (!changes.is_object()) {
            errors_.add(where(), "expected an object of changes");
            continue;
        }
        // The target's path as it is now, made when a field's place needs it.
        std::string targetPath;
        for (const auto& [key, value] : changes.items()) {
            // These three keys are settled here whatever their value, so a wrong type is an error
            // and never a search for a component of that name.
            if (key == "active"sv || key == "tag"sv || key == "name"sv) {
                if (key == "active"sv && value.is_boolean()) {
                    target.active = value.get<bool>();
                } else if (key == "tag"sv && value.is_string()) {
                    target.tag = value.get<std::string>();
                } else if (key == "name"sv && value.is_string()) {
                    target.name = value.get<std::string>();
                    targetPath.clear();  // its path has changed
                } else {
                    errors_.add(where(), fmt::format("'{}' has the wrong type", key));
                }
                continue;
            }
            if (key == "transform"sv) {
                components_.readTransform(value, target, where());
                continue;
            }
            std::string why;
            const auto found = SpecPath::findComponent(types_, chain_, key, why);
            if (!found) {
                errors_.add(where(), why);
                continue;
            }
            ComponentSpec& comp = target.components[*found];
            if (!value.is_object()) {
                errors_.add(where() + ": " + key, "expected an object of fields");
                continue;
            }
            const std::string& typeName = comp.type->name();
            for (const auto& [fieldName, fieldValue] : value.items()) {
                // Keys are taken in written order, so a field before a "name" key is placed under
                // the old name and one after it under the new.
                if (targetPath.empty()) targetPath = SpecPath::text(chain_);
                std::string fplace;
                // The 3 is for the ": " and the '.'.
                fplace.reserve(targetPath.size() + 3 + typeName.size() + fieldName.size());
                fplace.append(targetPath).append(": ").append(typeName).append(1, '.').append(fieldName);
                const PlaceCut cut = position.cutFound(fplace, chain_, instance);
                if (fieldName == "enabled"sv) {
                    if (fieldValue.is_boolean()) comp.enabled = fieldValue.get<bool>();
                    else errors_.add(fplace, "expected true or false");
                    continue;
                }
                if (const BindingListInfo* list = comp.type->bindingList(fieldName)) {
                    BindingListSpec b;
                    if (!components_.readCalls(*list, fieldValue, fplace, cut, b)) continue;
                    // The new list replaces the earlier one whole, and only after it has been
                    // read: a failed read keeps the old calls.
                    std::erase_if(comp.bindings, [&](const BindingListSpec& x) { return x.list == list; });
                    comp.bindings.push_back(std::move(b));
                    continue;
                }
                const FieldInfo* field = comp.type->field(fieldName);
                if (!field) {
                    errors_.add(where(), fmt::format("{} has no field '{}'", typeName, fieldName));
                    continue;
                }
                FieldSpec f;
                // The field's index in its type, by pointer difference (the third field gives 2),
                // so field() must return an element of fields().
                if (components_.readField(*field, static_cast<std::size_t>(field - comp.type->fields().data()),
                                          fieldValue, std::move(fplace), cut, f))
                    ComponentReader::setField(comp, std::move(f));
            }
        }
    }
}

}  // namespace yt
