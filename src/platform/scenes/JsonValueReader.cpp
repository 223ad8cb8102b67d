/*
 * Converts JSON into Value objects, either against a declared field type or, for call arguments,
 * by the kind the JSON itself has. read does the typed work and calls itself for list entries;
 * readArgument takes simple values only. Neither keeps state or logs: a failure returns empty and
 * leaves a text in error without a place, which the caller adds. References are refused here
 * because ComponentReader reads them.
 */
#include "platform/scenes/JsonValueReader.h"

#include <cmath>

namespace yt {

// Both integer types of the JSON library get the same words, since the signed and unsigned split
// means nothing to someone writing a scene.
std::string JsonValueReader::describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

// Null means the key is missing or j is not an object. A key whose value is null still gives a
// pointer, to a null JSON value. The pointer leads into j and lasts no longer than that entry
// does.
const Json* JsonValueReader::member(const Json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

namespace {
std::optional<double> number(const Json& j) {
    // Whole numbers count too, so 1 is accepted where 1.0 is meant. Booleans and texts holding
    // digits do not.
    if (j.is_number_integer() || j.is_number_unsigned() || j.is_number_float()) return j.get<double>();
    return std::nullopt;
}

FieldType elementType(const FieldType& list) {
    // Copying the whole type carries enum names, limits and the component type over to the
    // entries, so a list's limits apply to what it holds. Only the kind moves down a level.
    FieldType t = list;
    t.kind = list.element;
    t.element = Value::Kind::None;
    return t;
}
}  // namespace

std::optional<Value> JsonValueReader::read(const Json& j, Value::Kind kind, const FieldType& type, std::string& error) {
    // Builds messages such as "expected true or false, found an integer" and returns empty, so
    // each case can refuse in one statement.
    auto fail = [&](const std::string& expected) -> std::optional<Value> {
        error = "expected " + expected + ", found " + describe(j);
        return std::nullopt;
    };
    switch (kind) {
        case Value::Kind::Bool:
            if (!j.is_boolean()) return fail("true or false");
            return Value(j.get<bool>());
        case Value::Kind::Int: {
            if (!type.enumNames.empty() && j.is_string()) {
                const std::string s = j.get<std::string>();
                // The name is only a way of writing the value: what is stored is the number paired
                // with it. Names must match exactly, including case.
                for (const auto& [name, n] : type.enumNames)
                    if (name == s) return Value(n);
                // The name itself, so a misspelt one is seen at once.
                error = "expected " + type.describe() + ", found \"" + s + "\"";
                return std::nullopt;
            }
            if (j.is_number_unsigned()) {
                const auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(type.maxInt)) return fail(type.describe());
                return Value(static_cast<std::int64_t>(u));
            }
            // JSON written as 3.0 is parsed as a float and refused for an integer field, even
            // though Value::asInt would read a float of 3.0 as 3.
            if (!j.is_number_integer()) return fail(type.describe());
            const auto i = j.get<std::int64_t>();
            if (i < type.minInt || i > type.maxInt) return fail(type.describe());
            if (!type.enumNames.empty()) {
                for (const auto& [name, n] : type.enumNames)
                    if (n == i) return Value(i);
                return fail(type.describe());
            }
            return Value(i);
        }
        case Value::Kind::Float: {
            auto d = number(j);
            // Infinity and NaN are refused too, so a float field that passes holds a finite
            // number.
            if (!d || !std::isfinite(*d)) return fail("a number");
            return Value(*d);
        }
        case Value::Kind::String:
            if (!j.is_string()) return fail("a text in double quotes");
            return Value(j.get<std::string>());
        case Value::Kind::Vector2: {
            // The size is tested before the entries are indexed, so a short list is refused
            // without reading past its end. Components are then narrowed from double to float.
            if (!j.is_array() || j.size() != 2 || !number(j[0]) || !number(j[1])) return fail("[x, y]");
            return Value(Vector2{static_cast<float>(*number(j[0])), static_cast<float>(*number(j[1]))});
        }
        case Value::Kind::Vector3: {
            if (!j.is_array() || j.size() != 3 || !number(j[0]) || !number(j[1]) || !number(j[2]))
                return fail("[x, y, z]");
            return Value(Vector3{static_cast<float>(*number(j[0])), static_cast<float>(*number(j[1])),
                                 static_cast<float>(*number(j[2]))});
        }
        case Value::Kind::List: {
            if (!j.is_array()) return fail(type.describe());
            const FieldType inner = elementType(type);
            Value::List out;
            out.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                std::string e;
                // Each entry gets its own error text, which is wrapped with its index: a text as
                // the third entry of a number list gives "entry 2: expected a number, found a
                // text". The first bad entry refuses the whole list.
                auto v = read(j[i], inner.kind, inner, e);
                if (!v) {
                    error = "entry " + std::to_string(i) + ": " + e;
                    return std::nullopt;
                }
                out.push_back(std::move(*v));
            }
            return Value(std::move(out));
        }
        case Value::Kind::None:
            if (!j.is_null()) return fail("null");
            return Value();
        case Value::Kind::Object: return fail("a reference {\"ref\": \"path\"}");
    }
    // Reached only if kind holds a number outside the enum, as each named kind returns above.
    return fail(type.describe());
}

// No declared type is at hand, so the way the argument is written picks its kind: 3 becomes an
// integer, 3.0 a float and null an empty Value. Lists and objects are refused, which means a call
// cannot pass a vector or a reference.
std::optional<Value> JsonValueReader::readArgument(const Json& j, std::string& error) {
    if (j.is_null()) return Value();
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) return Value(j.get<std::int64_t>());
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            error = "the number is too large";
            return std::nullopt;
        }
        return Value(static_cast<std::int64_t>(u));
    }
    if (j.is_number_float()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    error = "expected null, a boolean, a number or a text, found " + describe(j);
    return std::nullopt;
}

}  // namespace yt
