/*
 * Turns the JSON of a component, its fields, references and calls into specs, checking names
 * against the registered types. read finds the type, then sends each key to the enabled flag,
 * readCalls or readField, and stores what comes back through setField. References stay as paths
 * here, with null entries holding their slots in list values. Problems go to the shared error log
 * with their place and reading carries on with the next key, so one pass can report several
 * mistakes.
 */
#include "platform/scenes/ComponentReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <regex>

#include "platform/reflect/TypeRegistry.h"

namespace yt {

using namespace std::string_view_literals;

void ComponentReader::read(const Json& j, ObjectSpec& owner, const std::string& where, PlaceCut cut) {
    const Json* typeKey = JsonValueReader::member(j, "type");
    // member returns null for anything but an object, so this also catches a component written as
    // a list or a text.
    if (!typeKey || !typeKey->is_string()) {
        errors_.add(where, "a component is an object with a \"type\" (a registered component type)");
        return;
    }
    const std::string& typeName = typeKey->get_ref<const std::string&>();
    const TypeInfo* type = types_.find(typeName);
    if (!type) {
        errors_.add(where, fmt::format("unknown component type '{}'", typeName));
        return;
    }
    if (!type->creatable()) {
        errors_.add(where, fmt::format("'{}' cannot be placed in a scene (it is abstract)", typeName));
        return;
    }
    // From here the component belongs to the owner whatever happens to its fields: a refused field
    // is logged and left out, and the others are kept. The refusals above add nothing.
    ComponentSpec& comp = owner.components.emplace_back();
    comp.type = type;
    // The type key is known to be present, so the subtraction cannot wrap below zero.
    comp.fields.reserve(j.size() - 1);
    // The start of each field's place: "Canvas/Play: Button".
    std::string prefix;
    prefix.reserve(where.size() + 2 + typeName.size());
    prefix.append(where).append(": ").append(typeName);
    for (const auto& [key, value] : j.items()) {
        if (key == "type"sv) continue;
        std::string place;
        place.reserve(prefix.size() + 1 + key.size());
        place.append(prefix).append(1, '.').append(key);
        // Handled before the type is asked, so enabled sets the component's own flag even if the
        // type declares a field of that name.
        if (key == "enabled"sv) {
            if (value.is_boolean()) comp.enabled = value.get<bool>();
            else errors_.add(place, "expected true or false");
            continue;
        }
        // Binding lists are looked up before fields and win if both use the name. If one call is
        // refused, b is dropped with all its calls.
        if (const BindingListInfo* list = type->bindingList(key)) {
            BindingListSpec b;
            if (readCalls(*list, value, place, cut, b)) comp.bindings.push_back(std::move(b));
            continue;
        }
        const FieldInfo* field = type->field(key);
        if (!field) {
            // Reported at the component instead of the field's place, because the message already
            // names the key.
            errors_.add(prefix, fmt::format("{} has no field '{}'", typeName, key));
            continue;
        }
        FieldSpec f;
        // The field pointer leads into the type's own contiguous field array, so the distance from
        // its start is the declaration index: the third field gives 2. setField sorts by this
        // number.
        const auto order = static_cast<std::size_t>(field - type->fields().data());
        if (readField(*field, order, value, std::move(place), cut, f)) setField(comp, std::move(f));
    }
}

bool ComponentReader::readTransform(const Json& j, ObjectSpec& node, const std::string& place) {
    if (!j.is_object()) {
        errors_.add(place, "\"transform\" must be an object with position, rotation and scale");
        return false;
    }
    bool ok = true;
    // A bad key does not stop the loop: the good ones are still written to node even though the
    // result is false. Keys left out keep the values node already had.
    for (const auto& [key, value] : j.items()) {
        Vector3* target = key == "position" ? &node.position
                          : key == "rotation" ? &node.rotation
                          : key == "scale"    ? &node.scale
                                              : nullptr;
        if (!target) {
            errors_.add(place, fmt::format("transform: unknown key '{}' (expected position, rotation, scale)", key));
            ok = false;
            continue;
        }
        std::string why;
        auto v = JsonValueReader::read(value, Value::Kind::Vector3, FieldType::of(Value::Kind::Vector3), why);
        if (!v) {
            errors_.add(place, "transform." + key + ": " + why);
            ok = false;
            continue;
        }
        *target = *v->asVector3();
    }
    return ok;
}

void ComponentReader::setField(ComponentSpec& comp, FieldSpec field) {
    // order identifies the field within its type, so an equal order means the same field and the
    // later value replaces the earlier one in its slot.
    for (FieldSpec& existing : comp.fields)
        if (existing.order == field.order) {
            existing = std::move(field);
            return;
        }
    // Kept in declaration order, so dependent fields (a range, then a value) set right.
    auto pos = std::find_if(comp.fields.begin(), comp.fields.end(),
                            [&](const FieldSpec& f) { return f.order > field.order; });
    // Inserting before the first larger order keeps the list sorted: with orders 0 and 2 present,
    // order 1 lands between them. With none larger, pos is the end and the field is appended.
    comp.fields.insert(pos, std::move(field));
}

bool ComponentReader::readRef(const Json& j, const std::string& placeOfList, std::optional<RefSpec>& out,
                              std::optional<std::size_t> entry) {
    // Built only when an error needs it; entry 2 of a list at "Menu.items" is reported as
    // "Menu.items[2]".
    auto place = [&] { return entry ? fmt::format("{}[{}]", placeOfList, *entry) : placeOfList; };
    // null is a valid reference to nothing: out becomes empty and the call succeeds. On failure
    // out is left as it was, since it is assigned only after all keys have passed.
    if (j.is_null()) {
        out.reset();
        return true;
    }
    const Json* path = JsonValueReader::member(j, "ref");
    if (!path || !path->is_string()) {
        errors_.add(place(), "expected a reference {\"ref\": \"path\"} or null, found " + JsonValueReader::describe(j));
        return false;
    }
    RefSpec r;
    r.path = path->get<std::string>();
    for (const auto& [key, value] : j.items()) {
        if (key == "ref"sv) continue;
        // A component that is not a text fails this test and is reported through the unknown key
        // branch.
        if (key == "component"sv && value.is_string()) {
            r.component = value.get<std::string>();
        } else {
            errors_.add(place(), fmt::format("unknown key '{}' in a reference (expected ref, component)", key));
            return false;
        }
    }
    out = std::move(r);
    return true;
}

bool ComponentReader::readField(const FieldInfo& field, std::size_t order, const Json& j, std::string place,
                                PlaceCut cut, FieldSpec& out) {
    // The spec points at the registry's description and does not copy it, so that description has
    // to outlive the spec.
    out.field = &field;
    out.order = order;
    // The lambda runs at once and lets each kind return on its own, while place is still whole for
    // the error messages. Only after success is it moved into cut.keep below. On failure out may
    // be partly filled, and read discards it.
    const bool ok = [&] {
        const FieldType& t = field.type;
        if (t.kind == Value::Kind::Object) {
            out.isReference = true;
            return readRef(j, place, out.ref);
        }
        if (t.kind == Value::Kind::List && t.element == Value::Kind::Object) {
            // A range shorthand for per-level lists: {"refs": "Levels/Level {0-9}/Opening"}.
            if (const Json* pattern = JsonValueReader::member(j, "refs")) {
                // At most four digits a side, so std::stoi cannot overflow. Only the first range
                // in the path is expanded; the text around it is copied as it stands.
                static const std::regex range(R"(\{(\d{1,4})-(\d{1,4})\})");
                std::smatch m;
                // A named variable, because the match m keeps iterators into it and m.prefix() and
                // m.suffix() are read later in the loop.
                std::string text = pattern->is_string() ? pattern->get<std::string>() : std::string();
                if (!pattern->is_string() || !std::regex_search(text, m, range)) {
                    errors_.add(place, "\"refs\" must be a path with one range such as \"Levels/Level {0-9}/Opening\"");
                    return false;
                }
                const int from = std::stoi(m[1]), to = std::stoi(m[2]);
                // Both ends are included, so {0-999} is the longest range allowed from 0, and
                // {5-5} gives one entry.
                if (to < from || to - from > 999) {
                    errors_.add(place, "the range in \"refs\" must count up, at most 1000 entries");
                    return false;
                }
                const Json* component = JsonValueReader::member(j, "component");
                Value::List entries;
                for (int i = from; i <= to; ++i) {
                    RefSpec r;
                    // "Levels/Level {0-2}/Opening" gives Levels/Level 0/Opening, then 1 and 2.
                    // Numbers are written without padding, so {01-03} yields 1, 2 and 3.
                    r.path = m.prefix().str() + std::to_string(i) + m.suffix().str();
                    if (component && component->is_string()) r.component = component->get<std::string>();
                    // entries.size() is the index of the null reference added on the next line,
                    // which ties each path to its slot in the list value.
                    out.listRefs.emplace_back(entries.size(), std::move(r));
                    entries.emplace_back(Ref<Object>());
                }
                out.value = std::move(entries);
                return true;
            }
            if (!j.is_array()) {
                errors_.add(place, "expected " + t.describe() + ", found " + JsonValueReader::describe(j));
                return false;
            }
            Value::List entries;
            for (std::size_t i = 0; i < j.size(); ++i) {
                std::optional<RefSpec> r;
                // One bad entry refuses the whole list. A null entry passes and keeps its index
                // with an empty reference, so later entries do not shift.
                if (!readRef(j[i], place, r, i)) return false;
                out.listRefs.emplace_back(i, std::move(r));
                entries.emplace_back(Ref<Object>());
            }
            out.value = std::move(entries);
            return true;
        }
        std::string why;
        auto v = JsonValueReader::read(j, t.kind, t, why);
        if (!v) {
            errors_.add(place, why);
            return false;
        }
        out.value = std::move(*v);
        return true;
    }();
    if (ok) out.place = cut.keep(std::move(place));
    return ok;
}

bool ComponentReader::readCalls(const BindingListInfo& list, const Json& j, const std::string& place, PlaceCut cut,
                                BindingListSpec& out) {
    out.list = &list;
    if (!j.is_array()) {
        errors_.add(place, "expected a list of calls [{\"target\": \"path\", \"operation\": \"Name\"}]");
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::string where = fmt::format("{}[{}]", place, i);
        const Json& c = j[i];
        const Json* target = JsonValueReader::member(c, "target");
        const Json* operation = JsonValueReader::member(c, "operation");
        // An entry that is not an object has no members and stops here, so the loop over c.items()
        // only sees objects. An empty list never gets this far and is accepted with no calls.
        if (!target || !target->is_string() || !operation || !operation->is_string()) {
            errors_.add(where, "a call needs \"target\" (a path) and \"operation\" (a name)");
            return false;
        }
        CallSpec call;
        call.target.path = target->get<std::string>();
        call.operation = operation->get<std::string>();
        for (const auto& [key, value] : c.items()) {
            if (key == "target" || key == "operation") continue;
            if (key == "component" && value.is_string()) {
                call.target.component = value.get<std::string>();
            } else if (key == "argument") {
                std::string why;
                auto arg = JsonValueReader::readArgument(value, why);
                if (!arg) {
                    errors_.add(where, "argument: " + why);
                    return false;
                }
                call.argument = std::move(*arg);
            } else {
                errors_.add(where,
                            fmt::format("unknown key '{}' in a call (expected target, component, operation, argument)",
                                        key));
                return false;
            }
        }
        // where is moved away here, so it must come after the last check that reports an error
        // with it.
        call.place = cut.keep(std::move(where));
        out.calls.push_back(std::move(call));
    }
    return true;
}

}  // namespace yt
