// ReferenceResolver: once a scene file's tree is complete and numbered,
// resolves every reference of its fields and calls to the object (and
// component) it names, and checks it: the object exists, carries the
// component named or the one the field needs, and a call's operation exists
// and takes the argument given.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/scenes/SceneDocument.h"
#include "platform/scenes/SceneErrorLog.h"
#include "platform/scenes/SpecPath.h"

namespace yt {

class TypeRegistry;

class ReferenceResolver {
public:
    ReferenceResolver(SceneErrorLog& errors, const TypeRegistry& types) : errors_(errors), types_(types) {}

    void resolve(SceneDocument& doc);

private:
    void resolveObject(ObjectSpec& o);
    // Resolves `ref`, held by the last object of chain_ and written at
    // `place`; `type` is the field's (null for a call's target). `entry`: the
    // place is that of a list, and the reference is this entry of it. Leaves
    // the target's chain in found_, and the component named in foundComponent_.
    bool resolve(RefSpec& ref, const WrittenPlace& place, const FieldType* type,
                 std::optional<std::size_t> entry = std::nullopt);
    void resolveCall(CallSpec& call);

    SceneErrorLog& errors_;
    const TypeRegistry& types_;
    SceneDocument* doc_ = nullptr;
    std::vector<ObjectSpec*> chain_;  // the object whose references are resolved, and those above it
    std::vector<ObjectSpec*> found_;  // a reference's target, and those above it
    const ComponentSpec* foundComponent_ = nullptr;  // the one the reference names, if it names one
    std::vector<std::string_view> parts_;
    SpecPath finder_;
};

}  // namespace yt
