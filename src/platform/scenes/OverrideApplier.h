// OverrideApplier: applies a template instance's "set", the changes inside
// its copy by path from the copy's root ("." is the root itself): an object's
// active, tag, name and transform, and its components' fields, lists of calls
// and switch. The values are read as in any object (ComponentReader).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenes/ComponentReader.h"
#include "platform/scenes/ReadPosition.h"
#include "platform/scenes/SceneErrorLog.h"
#include "platform/scenes/SpecPath.h"

namespace yt {

class TypeRegistry;

class OverrideApplier {
public:
    OverrideApplier(SceneErrorLog& errors, const TypeRegistry& types, ComponentReader& components)
        : errors_(errors), types_(types), components_(components) {}

    // Applies `set` to `instance`, the object read now at `position`, whose
    // place is `place`.
    void apply(const Json& set, ObjectSpec& instance, const std::string& place, const ReadPosition& position);
    // How many "set" paths so far led out of their instance (".."): what they
    // changed depends on where the instance is.
    std::size_t pathsOutside() const { return pathsOutside_; }

private:
    SceneErrorLog& errors_;
    const TypeRegistry& types_;
    ComponentReader& components_;
    SpecPath finder_;
    std::vector<std::string_view> parts_;  // a path's segments, kept for their room
    std::vector<ObjectSpec*> chain_;       // the object changed and those above it
    std::size_t pathsOutside_ = 0;
};

}  // namespace yt
