// SceneDocument: a scene file read, checked and with its templates expanded:
// a tree of object descriptions whose field values are already converted and
// whose references are already resolved to the objects and components they
// name. Building a scene from it is a plain walk (SceneBuilder).
//
// The descriptions are plain values that copy themselves: an object holds its
// children, and nothing in the tree points into it. Whatever depends on where
// a description sits (a reference's start, the path in a message) is found
// from the objects above it while the tree is walked (SpecPath), so a
// template's tree is copied whole for every instance.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"

namespace yt {

// Where a field or call was written, for messages: its place as it read then
// ("Level/Pickup: Gift_Collect.giftDeliever"), after the start of the text it
// was written in. That text is the file, or a template's body read for one
// copy; it begins `up` levels above the object that holds the field, at the
// root of the copy, whose `templateStart` supplies the rest (more than the
// holder's level: the file, which adds nothing). SpecPath::place() puts it
// together.
struct WrittenPlace {
    std::string text;
    std::size_t up = 0;

    bool operator==(const WrittenPlace&) const = default;
};

// A reference as written in the file ("../Delivery", optionally with the
// component wanted). A relative path starts at the object that holds the
// field or call. Once the whole tree is read it is resolved to the indexes of
// its target among the document's objects and components.
struct RefSpec {
    std::string path;
    std::string component;  // "" or a type name, optionally "Type#N"
    std::optional<std::size_t> targetObject;
    std::optional<std::size_t> targetComponent;  // when `component` was given, or a call found one

    bool operator==(const RefSpec&) const = default;
};

struct FieldSpec {
    const FieldInfo* field = nullptr;
    std::size_t order = 0;  // the field's place in its type, so fields are set in declaration order
    Value value;            // references are filled in at build time from `refs`
    bool isReference = false;                      // the value itself is a reference
    std::optional<RefSpec> ref;                    // ...to this (empty: null)
    std::vector<std::pair<std::size_t, std::optional<RefSpec>>> listRefs;  // list entries that are references
    WrittenPlace place;

    bool operator==(const FieldSpec&) const = default;
};

struct CallSpec {
    RefSpec target;
    std::string operation;
    Value argument;
    WrittenPlace place;

    bool operator==(const CallSpec&) const = default;
};

struct BindingListSpec {
    const BindingListInfo* list = nullptr;
    std::vector<CallSpec> calls;

    bool operator==(const BindingListSpec&) const = default;
};

struct ComponentSpec {
    const TypeInfo* type = nullptr;
    bool enabled = true;  // the component's own switch
    std::vector<FieldSpec> fields;
    std::vector<BindingListSpec> bindings;
    std::size_t index = 0;  // its place among the document's components, in reading order

    bool operator==(const ComponentSpec&) const = default;
};

struct ObjectSpec {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vector3 position;
    Vector3 rotation;  // Euler angles, degrees
    Vector3 scale = Vector3::one();
    std::vector<ComponentSpec> components;
    std::vector<ObjectSpec> children;
    // On the root of a template's copy: the start of the places written in the
    // template (its parent's place and a '/'), kept as a place is, relative to
    // the text the instance was written in.
    std::optional<WrittenPlace> templateStart;
    std::size_t index = 0;  // its place among the document's objects, parents before children

    bool operator==(const ObjectSpec&) const = default;
};

struct SceneDocument {
    std::string name;  // the file name without ".json"
    std::string file;
    std::vector<ObjectSpec> roots;
    std::size_t objectCount = 0;     // the indexes of the objects run from 0 to objectCount - 1
    std::size_t componentCount = 0;  // ... and those of the components to componentCount - 1

    bool operator==(const SceneDocument&) const = default;
};

}  // namespace yt
