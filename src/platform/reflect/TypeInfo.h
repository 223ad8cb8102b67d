// TypeInfo: what the type registry knows of one component type: its name, how
// to make one, its fields and its public operations, by the names that scene
// files, controls, scheduling by name and scripts use.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/reflect/Value.h"

namespace yt {

class Component;

// The shape of a field's value, for validation and messages.
struct FieldType {
    Value::Kind kind = Value::Kind::None;
    Value::Kind element = Value::Kind::None;  // for lists: the kind of each entry
    // For references: the component type the target must carry (null = any
    // scene object).
    const std::type_info* componentType = nullptr;
    // For enumerations: the names and their numbers.
    std::vector<std::pair<std::string, std::int64_t>> enumNames;
    // For integers: the range the field holds.
    std::int64_t minInt = INT64_MIN;
    std::int64_t maxInt = INT64_MAX;

    static FieldType of(Value::Kind k) {
        FieldType t;
        t.kind = k;
        return t;
    }

    std::string describe() const;  // "an integer", "a list of references to a Text", ...
    std::string componentTypeName() const;  // registered name, or the C++ name
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<Value(const Component&)> get;
    // Returns "" on success, otherwise what was expected.
    std::function<std::string(Component&, const Value&)> set;
};

struct Binding;

// A list of calls set in the scene (a button's clicks, a slider's changes).
struct BindingListInfo {
    std::string name;
    std::function<std::vector<Binding>&(Component&)> list;
};

struct OperationInfo {
    std::string name;
    Value::Kind argument = Value::Kind::None;  // None, Bool, Int, Float or String
    std::function<void(Component&, const Value&)> invoke;
};

class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& name() const { return name_; }
    std::type_index cppType() const { return type_; }
    int executionOrder() const { return executionOrder_; }
    // Its components go on working while the application is in the background.
    bool runsInBackground() const { return runsInBackground_; }
    bool creatable() const { return static_cast<bool>(create_); }
    // A new component of this type, or nullptr for abstract types.
    std::unique_ptr<Component> create() const;
    std::uint32_t hooks() const { return hooks_; }

    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<OperationInfo>& operations() const { return operations_; }
    const std::vector<BindingListInfo>& bindingLists() const { return bindingLists_; }
    const BindingListInfo* bindingList(std::string_view name) const;
    // The first field of that name (a type may repeat an inherited one).
    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
    // True when this type is `base` or was registered as inheriting from it.
    bool isA(const TypeInfo& base) const;

private:
    template <class T>
    friend class TypeBuilder;

    void addField(FieldInfo f);

    std::string name_;
    std::type_index type_;
    int executionOrder_ = 0;
    bool runsInBackground_ = false;
    std::uint32_t hooks_ = 0;
    std::function<std::unique_ptr<Component>()> create_;
    std::vector<FieldInfo> fields_;
    // Index of the first field of each name: scene files name every field they
    // set, and some types have eighty.
    std::map<std::string, std::size_t, std::less<>> fieldIndex_;
    std::vector<OperationInfo> operations_;
    std::vector<BindingListInfo> bindingLists_;
    std::vector<const TypeInfo*> bases_;
};

}  // namespace yt
