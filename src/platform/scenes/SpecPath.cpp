#include "platform/scenes/SpecPath.h"

#include <fmt/format.h>

#include "platform/core/ObjectPath.h"
#include "platform/core/TypeRegistry.h"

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
    if (parts.empty()) return !chain.empty();
    const std::string_view seg = parts[0];
    const auto rest = parts.subspan(1);
    if (seg.empty() || seg == ".") return find(roots, chain, rest);
    if (seg == "..") {
        if (chain.empty()) return false;
        ObjectSpec* left = chain.back();
        chain.pop_back();
        if (find(roots, chain, rest)) return true;
        chain.push_back(left);
        return false;
    }
    const std::span<ObjectSpec> level = chain.empty() ? roots : std::span<ObjectSpec>(chain.back()->children);
    auto descend = [&](ObjectSpec& o) {
        chain.push_back(&o);
        if (find(roots, chain, rest)) return true;
        chain.pop_back();
        return false;
    };
    for (ObjectSpec& o : level)
        if (o.name == seg && descend(o)) return true;
    const auto idx = ObjectPath::indexed(std::string(seg));
    if (!idx) return false;
    std::size_t seen = 0;
    for (ObjectSpec& o : level)
        if (o.name == idx->name && seen++ == idx->index) return descend(o);
    return false;
}

}  // namespace yt
