// Value: a field value or operation argument as scene files, controls and
// scripts write it: nothing, a boolean, an integer, a number, a text, a vector,
// a reference to a scene object or component, or a list of values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace yt {

class Value {
public:
    using List = std::vector<Value>;
    enum class Kind { None, Bool, Int, Float, String, Vector2, Vector3, Object, List };

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(std::int64_t i) : v_(i) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Vector2 v) : v_(v) {}
    Value(Vector3 v) : v_(v) {}
    Value(Ref<Object> r) : v_(r) {}
    Value(List l) : v_(std::move(l)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }

    // Typed reads; empty when the value is of another kind. A float reads as an
    // integer only when it is whole; an integer always reads as a float.
    std::optional<bool> asBool() const;
    std::optional<std::int64_t> asInt() const;
    std::optional<double> asFloat() const;
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    std::optional<Vector2> asVector2() const;
    std::optional<Vector3> asVector3() const;
    const List* asList() const { return std::get_if<List>(&v_); }
    // The referenced object; nullptr for a null reference, a destroyed target or
    // a value of another kind.
    Object* asObject() const;
    bool isObjectReference() const { return kind() == Kind::Object; }

    // As scene files and scripts write it: true, 12, 0.5, "text", [1, 2, 3].
    // References print as <object>; describeReference() in the scene code
    // gives their path.
    std::string toString() const;
    static const char* kindName(Kind kind);

    // Equal kinds and contents; integers and floats compare by number.
    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3, Ref<Object>, List> v_;
};

}  // namespace yt
