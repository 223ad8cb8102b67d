/*
 * Fills an object with a copy of a named template, reading the template's text at first and
 * reusing the resulting tree where that is sound. The reading itself is done by a callback, which
 * can come back here for nested templates; the stack of names records that nesting and exposes
 * cycles. A tree is kept with its height and object count, so a later copy can be checked against
 * the depth and object limits before it is made.
 */
#include "platform/scenes/TemplateExpander.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/scenes/OverrideApplier.h"
#include "platform/scenes/SceneLimits.h"

namespace yt {

namespace {

// Whether every place in `o` (at `level` below the tree's root) is written
// from a start inside the tree, so a copy reads the same wherever it is put.
// A "set" that renamed what lies above the tree writes from the file's start.
bool placedWithin(const ObjectSpec& o, std::size_t level) {
    // The root's own start is exempt, since the reader writes it anew for each instance.
    if (level > 0 && o.templateStart && o.templateStart->up > level) return false;
    for (const ComponentSpec& c : o.components) {
        for (const FieldSpec& f : c.fields)
            if (f.place.up > level) return false;
        for (const BindingListSpec& b : c.bindings)
            for (const CallSpec& call : b.calls)
                if (call.place.up > level) return false;
    }
    return std::all_of(o.children.begin(), o.children.end(),
                       [&](const ObjectSpec& ch) { return placedWithin(ch, level + 1); });
}

}  // namespace

bool TemplateExpander::makeObjects(std::size_t n, const ObjectLocation& where) {
    // Once the limit has been hit, further requests fail silently, so the file gets one such
    // error. The refused objects are not added to the count: 20 more at 249,990 leaves it at
    // 249,990.
    if (tooMany_) return false;
    if (objects_ + n <= SceneLimits::kMaxObjects) {
        objects_ += n;
        return true;
    }
    tooMany_ = true;
    std::string chain;
    for (const std::string& s : stack_) chain += (chain.empty() ? "" : " -> ") + s;
    errors_.add(where.str(), fmt::format("the file asks for more than {} objects (template chain: {}); refused",
                                         SceneLimits::kMaxObjects, chain.empty() ? "none" : chain));
    return false;
}

bool TemplateExpander::instantiate(const Json& nameValue, const ObjectLocation& where, int depth,
                                   const ReadBody& readBody, ObjectSpec& out) {
    if (!nameValue.is_string()) {
        errors_.add(where.str(), "\"template\" must name a template");
        return false;
    }
    const std::string& name = nameValue.get_ref<const std::string&>();
    const Json* body = templates_ ? JsonValueReader::member(*templates_, name) : nullptr;
    if (!body) {
        errors_.add(where.str(), fmt::format("no template named '{}'", name));
        return false;
    }
    if (std::find(stack_.begin(), stack_.end(), name) != stack_.end()) {
        std::string chain;
        for (const std::string& s : stack_) chain += s + " -> ";
        errors_.add(where.str(), fmt::format("template cycle: {}{}", chain, name));
        return false;
    }
    stack_.push_back(name);
    const ObjectLocation inTemplate{ObjectLocation::Form::Template, &name, 0};
    bool made = false;
    // A kept tree that would pass the depth limit here is read from its text again, so the error
    // names the object that lies too deep. A height of 2 placed at depth 198 reaches 200 and takes
    // that way.
    if (auto it = kept_.find(name); it != kept_.end() && !SceneLimits::tooDeep(depth + it->second.height)) {
        // Read once without error, it has no cycle: nothing on the stack can be inside it.
        if (makeObjects(it->second.objects, inTemplate)) {
            deepest_ = std::max(deepest_, depth + it->second.height);
            out = it->second.tree;
            made = true;
        }
    } else {
        const bool cleanBefore = errors_.empty();
        const std::size_t outsideBefore = overrides_.pathsOutside();
        const int deepestBefore = deepest_;
        const std::size_t objectsBefore = objects_;
        // Restarted at this copy's root to measure its height alone: a root at 3 whose deepest
        // object is at 5 gives 2. The larger of the old and new values is restored afterwards for
        // the enclosing template.
        deepest_ = depth;
        made = readBody(*body, name, depth, out);
        const int height = deepest_ - depth;
        deepest_ = std::max(deepest_, deepestBefore);
        // Keeps the tree only if the log was empty before and after, no override path led outside
        // it and its places stay within it; otherwise another position could give another result.
        if (made && cleanBefore && errors_.empty() && overrides_.pathsOutside() == outsideBefore &&
            placedWithin(out, 0))
            kept_[name] = {out, height, objects_ - objectsBefore};
    }
    stack_.pop_back();
    return made;
}

}  // namespace yt
