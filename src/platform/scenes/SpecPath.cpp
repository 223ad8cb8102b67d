/*
 * Works on chains of objects from a root down, because a description does not know its parent.
 * text and place write paths for messages, findComponent picks a component of the last object, and
 * find walks a path with backtracking on an explicit stack. find changes the caller's chain as it
 * goes and undoes each step that fails; its two members are only working storage, cleared at the
 * start of each call.
 */
#include "platform/scenes/SpecPath.h"

#include <fmt/format.h>

#include "platform/core/ObjectPath.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

std::string SpecPath::text(Chain chain) {
    // Measured first: one allocation.
    std::size_t size = 0;
    for (const ObjectSpec* o : chain) size += o->name.size() + 1;
    std::string p;
    p.reserve(size);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (i) p.append(1, '/');
        p.append(chain[i]->name);
    }
    return p;
}

std::string SpecPath::place(Chain chain, const WrittenPlace& place) {
    // With a chain of four, `at` starts at 3. If place.up is 1, `at` becomes 2 and the start text
    // of that object goes in front; if that start has up 3, then 3 > 2 ends the loop, as the text
    // now begins at the file. The chain must not be empty, or size() - 1 wraps around.
    std::string full = place.text;
    // Each start is itself written relative to a text further up, until the file's.
    std::size_t at = chain.size() - 1;
    std::size_t up = place.up;
    while (up <= at) {
        at -= up;
        const std::optional<WrittenPlace>& start = chain[at]->templateStart;
        if (!start || start->up == 0) break;  // not a copy's root: a document not read by SceneFile
        full.insert(0, start->text);
        up = start->up;
    }
    return full;
}

std::optional<std::size_t> SpecPath::findComponent(const TypeRegistry& types, Chain chain,
                                                   const std::string& typeAndIndex, std::string& why) {
    // Without "#N" the index is 0, which picks the first match. isA lets derived types match too,
    // and `seen` advances only on a match.
    const auto idx = ObjectPath::indexed(typeAndIndex);
    const std::string name = idx ? idx->name : typeAndIndex;
    const std::size_t index = idx ? idx->index : 0;
    const TypeInfo* type = types.find(name);
    if (!type) {
        why = fmt::format("unknown component type '{}'", name);
        return std::nullopt;
    }
    const std::vector<ComponentSpec>& components = chain.back()->components;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].type->isA(*type) && seen++ == index) return i;
    why = index ? fmt::format("'{}' has no {} number {}", text(chain), name, index)
                : fmt::format("'{}' has no {}", text(chain), name);
    return std::nullopt;
}

bool SpecPath::find(std::span<ObjectSpec> roots, std::vector<ObjectSpec*>& chain,
                    std::span<const std::string_view> parts) {
    // Failures hold only for one path and one tree, so none may carry over from an earlier call.
    steps_.clear();
    failed_.clear();
    steps_.push_back({});
    while (!steps_.empty()) {
        // push_back may move the steps and leave `s` dangling, so each push below is followed at
        // once by `continue`.
        Step& s = steps_.back();
        const ObjectSpec* at = chain.empty() ? nullptr : chain.back();
        ObjectSpec* into = nullptr;  // where the segment leads, if anywhere not yet tried
        // A path that ends at the document itself has found no object; it falls through and is
        // undone like a failure.
        if (s.part == parts.size()) {
            // Checked only on a step's first visit; a step resumed after a failure below it still
            // has siblings to try. The object alone is enough as a key, since in a tree it fixes
            // the whole chain above it.
            if (at) return true;
        } else if (s.next == 0 && !s.triedIndexed && failed_.contains({s.part, at})) {
            // Tried from here before, by another way.
        } else if (const std::string_view seg = parts[s.part]; seg.empty() || seg == "." || seg == "..") {
            // These segments lead to one place at most, so `next` serves as a flag: on the second
            // visit the step fails. ".." at the document has nowhere to go and fails at once.
            if (s.next++ == 0) {
                if (seg != "..") {
                    steps_.push_back({.part = s.part + 1});
                    continue;
                }
                if (at) {
                    ObjectSpec* left = chain.back();
                    chain.pop_back();
                    steps_.push_back({.part = s.part + 1, .left = left});
                    continue;
                }
            }
        } else {
            const std::span<ObjectSpec> siblings =
                chain.empty() ? roots : std::span<ObjectSpec>(chain.back()->children);
            while (s.next < siblings.size() && siblings[s.next].name != seg) ++s.next;
            if (s.next < siblings.size()) {
                // Moves past the sibling taken, so that coming back here tries the next one of the
                // same name.
                into = &siblings[s.next++];
            } else if (!s.triedIndexed) {
                // Reached once the literal names are used up, and only once per step. For "A#1"
                // with two siblings named "A", the second is taken.
                s.triedIndexed = true;
                if (const auto idx = ObjectPath::indexed(std::string(seg))) {
                    std::size_t seen = 0;
                    for (ObjectSpec& o : siblings)
                        if (o.name == idx->name && seen++ == idx->index) {
                            into = &o;
                            break;
                        }
                }
            }
            if (into) {
                chain.push_back(into);
                steps_.push_back({.part = s.part + 1, .descended = true});
                continue;
            }
        }
        // Nothing more from here: undo the step that got here.
        if (s.part < parts.size()) failed_.insert({s.part, at});
        // At most one of these applies: a name pushed an object, ".." popped one, and "." or an
        // empty segment changed nothing. Undoing the steps in reverse gives the caller's chain
        // back when the last one fails.
        if (s.descended) chain.pop_back();
        if (s.left) chain.push_back(s.left);
        steps_.pop_back();
    }
    return false;
}

}  // namespace yt
