// SceneDocument: a scene file read, checked and with its templates expanded:
// a tree of object descriptions whose field values are already converted and
// whose references are already resolved to other descriptions. Building a
// scene from it is a plain walk (SceneBuilder).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"
#include "platform/core/Vector3.h"

namespace yt {

struct ObjectSpec;
struct ComponentSpec;

// A reference as written in the file ("../Delivery", optionally with the
// component wanted), and what it resolved to once the whole tree was read.
struct RefSpec {
    std::string path;
    std::string component;        // "" or a type name, optionally "Type#N"
    const ObjectSpec* base = nullptr;  // relative paths start here
    const ObjectSpec* target = nullptr;
    const ComponentSpec* targetComponent = nullptr;  // when `component` was given
};

struct FieldSpec {
    const FieldInfo* field = nullptr;
    std::size_t order = 0;  // the field's place in its type, so fields are set in declaration order
    Value value;            // references are filled in at build time from `refs`
    bool isReference = false;                      // the value itself is a reference
    std::optional<RefSpec> ref;                    // ...to this (empty: null)
    std::vector<std::pair<std::size_t, std::optional<RefSpec>>> listRefs;  // list entries that are references
    std::string place;
};

struct CallSpec {
    RefSpec target;
    std::string operation;
    Value argument;
    std::string place;
};

struct BindingListSpec {
    const BindingListInfo* list = nullptr;
    std::vector<CallSpec> calls;
};

struct ComponentSpec {
    const TypeInfo* type = nullptr;
    bool enabled = true;  // the component's own switch
    std::vector<FieldSpec> fields;
    std::vector<BindingListSpec> bindings;
    std::size_t index = 0;  // its place among the document's components, in reading order
};

struct ObjectSpec {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vector3 position;
    Vector3 rotation;  // Euler angles, degrees
    Vector3 scale = Vector3::one();
    std::vector<ComponentSpec> components;
    std::vector<std::unique_ptr<ObjectSpec>> children;
    ObjectSpec* parent = nullptr;
    std::size_t index = 0;  // its place among the document's objects, parents before children

    std::string path() const;
};

struct SceneDocument {
    std::string name;  // the file name without ".json"
    std::string file;
    std::vector<std::unique_ptr<ObjectSpec>> roots;
    std::size_t objectCount = 0;     // the indexes of the objects run from 0 to objectCount - 1
    std::size_t componentCount = 0;  // ... and those of the components to componentCount - 1
};

}  // namespace yt
