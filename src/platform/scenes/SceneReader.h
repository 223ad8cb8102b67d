// SceneReader: turns a scene file's JSON into a tree of object descriptions,
// checking every object on the way: its keys, name, tag, active flag,
// transform, components (ComponentReader) and children. A template instance
// is a copy of its template (TemplateExpander) with the instance's own keys,
// components and children, and then its "set" (OverrideApplier). References
// are left for ReferenceResolver, once the tree is complete.
#pragma once

#include <memory>
#include <string>

#include "platform/scenes/ComponentReader.h"
#include "platform/scenes/JsonValueReader.h"
#include "platform/scenes/ObjectLocation.h"
#include "platform/scenes/OverrideApplier.h"
#include "platform/scenes/ReadPosition.h"
#include "platform/scenes/SceneDocument.h"
#include "platform/scenes/SceneErrorLog.h"
#include "platform/scenes/TemplateExpander.h"

namespace yt {

class TypeRegistry;

class SceneReader {
public:
    SceneReader(SceneErrorLog& errors, const TypeRegistry& types)
        : errors_(errors), components_(errors, types), overrides_(errors, types, components_),
          templates_(errors, overrides_) {}

    // The objects of `root`, a parsed scene file, as the scene `sceneName`;
    // nullptr when the file has errors.
    std::unique_ptr<SceneDocument> read(const Json& root, const std::string& sceneName);

private:
    // Reads `j`, at `depth` (template instances count as a level), into `out`.
    // `parentPlace` is the parent's place as its own read made it (null for a
    // root), so a child's place is not walked up again for every object.
    bool readObject(const Json& j, const std::string* parentPlace, const ObjectLocation& where, int depth,
                    ObjectSpec& out);

    SceneErrorLog& errors_;
    ComponentReader components_;
    OverrideApplier overrides_;
    TemplateExpander templates_;
    ReadPosition position_;
};

}  // namespace yt
