/*
 * Turns the text a script uses for an object into a SceneObject pointer, or into an error message
 * when none can be settled on. resolve and resolveIn gather the scenes to search, then a leading
 * '@' sends the text to byType and anything else to byPath. Paths collect every match and refuse
 * more than one, while types take the first match in scene order unless an index is given.
 * component does the narrower job of finding a component on an object already in hand.
 */
#include "app/scenario/TargetResolver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ObjectPath.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

namespace {

// Every object at `parts` below `level`, so that an ambiguous path is seen.
void matches(const std::vector<std::unique_ptr<SceneObject>>& level, const std::vector<std::string>& parts,
             std::size_t i, std::vector<SceneObject*>& out) {
    // A sibling whose whole name equals the segment wins over reading it as Name#N, so an object
    // really named "Box#1" can still be reached. Precondition: i is below parts.size().
    const std::string& seg = parts[i];
    bool literal = false;
    for (const auto& o : level)
        if (o->name() == seg) {
            literal = true;
            if (i + 1 == parts.size())
                out.push_back(o.get());
            else
                matches(o->children(), parts, i + 1, out);
        }
    // Once a literal name has matched here, the indexed reading is not tried, even if the rest of
    // the path was not found below it.
    if (literal) return;
    auto idx = ObjectPath::indexed(seg);
    if (!idx) return;
    std::size_t seen = 0;
    // The && stops early, so seen counts only siblings with that name. For "Gift#1" the first Gift
    // leaves seen at 1 and the second is taken.
    for (const auto& o : level)
        if (o->name() == idx->name && seen++ == idx->index) {
            if (i + 1 == parts.size())
                out.push_back(o.get());
            else
                matches(o->children(), parts, i + 1, out);
            return;
        }
}

TargetResult byPath(const std::vector<const Scene*>& scenes, const std::string& path) {
    std::vector<SceneObject*> found;
    const std::vector<std::string> parts = ObjectPath::split(path);
    // Matches from all scenes go into one list, so the same path in two scenes is ambiguous too,
    // and Name#N counts afresh in each scene.
    for (const Scene* s : scenes) matches(s->roots(), parts, 0, found);
    if (found.empty()) return {nullptr, fmt::format("no object at '{}'", path)};
    if (found.size() > 1)
        return {nullptr, fmt::format("'{}' is ambiguous: {} objects have that path (pick one with Name#N)", path,
                                     found.size())};
    return {found.front(), {}};
}

TargetResult byType(const TypeRegistry& types, const std::vector<const Scene*>& scenes, const std::string& written,
                    bool live) {
    // @Type[#N][.field[[I]]]
    std::string rest = written.substr(1);
    std::string fieldPart;
    // The first dot ends the type part, so an index on the type comes before it: "@Door#1.target"
    // gives rest "Door#1" and fieldPart "target".
    if (auto dot = rest.find('.'); dot != std::string::npos) {
        fieldPart = rest.substr(dot + 1);
        rest = rest.substr(0, dot);
    }
    const auto idx = ObjectPath::indexed(rest);
    const std::string typeName = idx ? idx->name : rest;
    const long nth = idx ? static_cast<long>(idx->index) : -1;
    const TypeInfo* type = types.find(typeName);
    if (!type) return {nullptr, fmt::format("no component type '{}'", typeName)};

    // all keeps every match and active only those a live search may prefer. When live is false
    // both lists are equal, so #N then counts inactive objects as well.
    std::vector<Component*> all, active;
    for (const Scene* s : scenes)
        s->forEachObject([&](SceneObject& o) {
            for (const auto& c : o.components())
                if (c->type() && c->type()->isA(*type)) {
                    all.push_back(c.get());
                    if (!live || o.activeInHierarchy()) active.push_back(c.get());
                }
        });
    Component* chosen = nullptr;
    if (nth >= 0) {
        // An index never falls back to inactive components. nth counts from 0 and the message
        // counts components: "#2" with two active ones reports 2, not 3.
        if (static_cast<std::size_t>(nth) >= active.size())
            return {nullptr, fmt::format("there are {} active {} components, not {}", active.size(), typeName, nth + 1)};
        chosen = active[static_cast<std::size_t>(nth)];
    } else if (!active.empty()) {
        chosen = active.front();
    } else if (!all.empty()) {
        chosen = all.front();
    } else {
        return {nullptr, fmt::format("no {} in the loaded scenes", typeName)};
    }
    if (fieldPart.empty()) return {&chosen->object(), {}};

    // -1 means that no list entry was named, which the checks below rely on.
    long entry = -1;
    if (auto open = fieldPart.find('['); open != std::string::npos) {
        if (fieldPart.back() != ']') return {nullptr, fmt::format("'{}': a list entry is written field[I]", written)};
        // For "gifts[12]" open is 5 and the size is 9, so 9 - 5 - 2 = 2 characters are taken:
        // "12". The check for ']' above keeps this subtraction from going below zero.
        const std::string digits = fieldPart.substr(open + 1, fieldPart.size() - open - 2);
        // Six digits at most keep the value within 999999, so stol cannot overflow. The unsigned
        // char matters because isdigit is undefined for negative values.
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
            return {nullptr, fmt::format("'{}': the list index must be a whole number", written)};
        entry = std::stol(digits);
        fieldPart = fieldPart.substr(0, open);
    }
    // The field is looked up on the type named in the target, not on the type of the component
    // that was chosen.
    const FieldInfo* field = type->field(fieldPart);
    if (!field) return {nullptr, fmt::format("{} has no field '{}'", typeName, fieldPart)};
    const Value whole = field->get(*chosen);
    const Value::List* list = whole.asList();
    // A list needs an index and a single value must not have one. Past these checks, a
    // non-negative entry means that list is set and the entry is in range.
    if (entry < 0 && list)
        return {nullptr, fmt::format("{}.{} is a list of {} entries: name one as {}[I]", typeName, fieldPart,
                                     list->size(), fieldPart)};
    if (entry >= 0 && !list) return {nullptr, fmt::format("{}.{} is not a list", typeName, fieldPart)};
    if (entry >= 0 && static_cast<std::size_t>(entry) >= list->size())
        return {nullptr, fmt::format("{}.{} has {} entries; there is no entry {}", typeName, fieldPart, list->size(),
                                     entry)};
    // The entry is read in place: `whole` owns it for as long as it is looked at.
    const Value& v = entry >= 0 ? (*list)[static_cast<std::size_t>(entry)] : whole;
    if (!v.isObjectReference())
        return {nullptr, fmt::format("{}.{} {}", typeName, fieldPart,
                                     entry >= 0 ? "is not a list of references" : "is not a reference")};
    Object* o = v.asObject();
    if (!o) return {nullptr, fmt::format("{} refers to nothing", written)};
    // A reference to a component counts as a reference to the object that carries it.
    if (auto* so = dynamic_cast<SceneObject*>(o)) return {so, {}};
    if (auto* c = dynamic_cast<Component*>(o)) return {&c->object(), {}};
    return {nullptr, fmt::format("{} refers to nothing", written)};
}

}  // namespace

TargetResult TargetResolver::resolve(Engine& engine, const std::string& target) {
    std::vector<const Scene*> scenes;
    // There may be no active scene, and then only the persistent one is searched. The order
    // matters only to '@' targets, since byPath looks at every match.
    if (Scene* active = engine.scenes().activeScene()) scenes.push_back(active);
    scenes.push_back(&engine.scenes().persistentScene());
    if (!target.empty() && target[0] == '@') {
        // Scene order: what survives loads came first.
        std::reverse(scenes.begin(), scenes.end());
        return byType(engine.types(), scenes, target, true);
    }
    return byPath(scenes, target);
}

TargetResult TargetResolver::resolveIn(Scene& scene, const std::string& target) {
    std::vector<const Scene*> scenes{&scene};
    // live is false here, so being active in the hierarchy plays no part and the first component
    // in the scene's order is taken.
    if (!target.empty() && target[0] == '@') return byType(scene.engine().types(), scenes, target, false);
    return byPath(scenes, target);
}

Component* TargetResolver::component(SceneObject& object, const std::string& typeAndIndex, std::string& error) {
    const auto idx = ObjectPath::indexed(typeAndIndex);
    const std::string name = idx ? idx->name : typeAndIndex;
    // Without an index the first component of the type is wanted. error is written only when null
    // is returned, so callers should test the pointer and not the text.
    const std::size_t wanted = idx ? idx->index : 0;
    const TypeInfo* type = object.engine().types().find(name);
    if (!type) {
        error = fmt::format("no component type '{}'", name);
        return nullptr;
    }
    std::size_t seen = 0;
    for (const auto& c : object.components())
        if (c->type() && c->type()->isA(*type) && seen++ == wanted) return c.get();
    error = fmt::format("'{}' has no {}{}", describe(object), name, wanted > 0 ? fmt::format(" number {}", wanted) : "");
    return nullptr;
}

std::string TargetResolver::describe(const SceneObject& object) { return object.path(); }

}  // namespace yt
