/*
 * Reads, prints and compares the dynamic values that fields and arguments are made of. The typed
 * reads test which alternative the variant holds and return empty on a mismatch; only numbers
 * convert between kinds. Equality builds on those reads, so integers and floats meet as numbers,
 * and null references are treated like an absent value. Printing recurses through lists.
 */
#include "platform/reflect/Value.h"

#include <cmath>
#include <fmt/format.h>

namespace yt {

std::optional<bool> Value::asBool() const {
    // No conversion from numbers: an integer 1 reads as empty here, not as true.
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> Value::asInt() const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) {
        // Only whole numbers that fit read as integers.
        if (std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 9.2e18) return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

std::optional<double> Value::asFloat() const {
    if (auto* d = std::get_if<double>(&v_)) return *d;
    // Integers beyond 2^53 may be rounded to the nearest double.
    if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<Vector2> Value::asVector2() const {
    if (auto* v = std::get_if<Vector2>(&v_)) return *v;
    return std::nullopt;
}

std::optional<Vector3> Value::asVector3() const {
    if (auto* v = std::get_if<Vector3>(&v_)) return *v;
    return std::nullopt;
}

Object* Value::asObject() const {
    if (auto* r = std::get_if<Ref<Object>>(&v_)) return r->get();
    return nullptr;
}

namespace {
// Wraps a text in quotes and escapes what would break it up, so a"b becomes "a\"b". Other bytes,
// including those of UTF-8 sequences, are copied unchanged.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}
}  // namespace

std::string Value::toString() const {
    // kind() is the variant's index cast to Kind, so each std::get below matches only while Kind
    // lists its entries in the same order as the variant's alternatives.
    switch (kind()) {
        case Kind::None: return "null";
        case Kind::Bool: return std::get<bool>(v_) ? "true" : "false";
        case Kind::Int: return std::to_string(std::get<std::int64_t>(v_));
        case Kind::Float: return fmt::format("{}", std::get<double>(v_));
        case Kind::String: return quote(std::get<std::string>(v_));
        case Kind::Vector2: {
            const Vector2 v = std::get<Vector2>(v_);
            return fmt::format("[{}, {}]", v.x, v.y);
        }
        case Kind::Vector3: {
            const Vector3 v = std::get<Vector3>(v_);
            return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
        }
        case Kind::Object: return asObject() ? "<object>" : "null";
        case Kind::List: {
            std::string out = "[";
            const List& l = std::get<List>(v_);
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (i) out += ", ";
                out += l[i].toString();
            }
            return out + "]";
        }
    }
    return "null";
}

// The phrases carry their article because they are put straight into messages such as "expected a
// number".
const char* Value::kindName(Kind kind) {
    switch (kind) {
        case Kind::None: return "nothing";
        case Kind::Bool: return "a boolean";
        case Kind::Int: return "an integer";
        case Kind::Float: return "a number";
        case Kind::String: return "a text";
        case Kind::Vector2: return "a 2D vector";
        case Kind::Vector3: return "a 3D vector";
        case Kind::Object: return "a reference";
        case Kind::List: return "a list";
    }
    return "a value";
}

bool operator==(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        // Two integers are compared as integers, since as doubles 2^53 and 2^53 + 1 would look
        // equal. A mixed pair goes through double, so 2 equals 2.0.
        if (a.kind() == Value::Kind::Int && b.kind() == Value::Kind::Int) return *a.asInt() == *b.asInt();
        return *a.asFloat() == *b.asFloat();
    }
    if (a.kind() != b.kind()) {
        // A null reference equals nothing.
        const bool aNull = a.isNone() || (a.isObjectReference() && !a.asObject());
        const bool bNull = b.isNone() || (b.isObjectReference() && !b.asObject());
        return aNull && bNull;
    }
    // References are equal when they lead to the same object; two that lead to none are equal too.
    if (a.kind() == Value::Kind::Object) return a.asObject() == b.asObject();
    // Lists compare entry by entry with this same operator, so [1] equals [1.0].
    return a.v_ == b.v_;
}

}  // namespace yt
