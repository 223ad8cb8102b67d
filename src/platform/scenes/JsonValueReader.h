// JsonValueReader: turns a JSON value from a scene file or a script into a
// Value of the shape a field, argument or list entry expects, with a message
// saying what was expected when it does not fit. References are not handled
// here: the scene reader and the script runner resolve them their own way.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"

namespace yt {

using Json = nlohmann::ordered_json;

class JsonValueReader {
public:
    // A value of `kind` (for enumerations and integer ranges, `type` says more).
    static std::optional<Value> read(const Json& j, Value::Kind kind, const FieldType& type, std::string& error);
    // An operation's argument or a control's fixed argument: null, a boolean, an
    // integer, a number or a text, as written.
    static std::optional<Value> readArgument(const Json& j, std::string& error);
    // The JSON type of `j` in words, for messages ("a text", "an object").
    static std::string describe(const Json& j);
    // The member `key` of `j` when it is an object that has one, or null: one
    // walk of the members, where contains() and then operator[] would make two.
    static const Json* member(const Json& j, std::string_view key);
};

}  // namespace yt
