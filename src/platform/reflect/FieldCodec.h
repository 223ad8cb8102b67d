// FieldCodec<M>: how a C++ field type reads from and writes to a Value. The
// type registry uses it for every field it registers; a type of another layer
// (a colour, say) adds its own specialisation next to its definition.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"

namespace yt {

// Enable is there for the specialisations that cover a family of types through enable_if. In the
// codecs below, set() returns an empty string on success; otherwise it returns what was expected
// and leaves the field unchanged.
template <class M, class Enable = void>
struct FieldCodec;  // no codec: the field type cannot be registered

template <>
struct FieldCodec<bool> {
    static FieldType type() { return FieldType::of(Value::Kind::Bool); }
    static Value get(const bool& v) { return v; }
    static std::string set(bool& v, const Value& in) {
        auto b = in.asBool();
        if (!b) return "a boolean (true or false)";
        v = *b;
        return {};
    }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static FieldType type() {
        FieldType t = FieldType::of(Value::Kind::Int);
        t.minInt = static_cast<std::int64_t>(std::numeric_limits<I>::min());
        // The limit is compared as unsigned and capped, because the maximum of an unsigned 64-bit
        // type does not fit the signed maxInt. An 8-bit unsigned field gets 255, a 64-bit unsigned
        // one INT64_MAX.
        t.maxInt = static_cast<std::int64_t>(std::min<std::uint64_t>(std::numeric_limits<I>::max(), INT64_MAX));
        return t;
    }
    static Value get(const I& v) { return static_cast<std::int64_t>(v); }
    static std::string set(I& v, const Value& in) {
        auto i = in.asInt();
        const FieldType t = type();
        // The range is checked before the cast, which would otherwise wrap silently: 300 would
        // land in an 8-bit unsigned field as 44.
        if (!i || *i < t.minInt || *i > t.maxInt) return t.describe();
        v = static_cast<I>(*i);
        return {};
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static FieldType type() { return FieldType::of(Value::Kind::Float); }
    static Value get(const F& v) { return static_cast<double>(v); }
    static std::string set(F& v, const Value& in) {
        auto d = in.asFloat();
        // The limit is tested while the number is still a double. For a float field, 1e39 is
        // finite as a double but above the largest float, so it is refused; NaN and infinities are
        // refused for both widths.
        if (!d || !std::isfinite(*d) || std::fabs(*d) > static_cast<double>(std::numeric_limits<F>::max()))
            return "a finite number";
        v = static_cast<F>(*d);
        return {};
    }
};

template <>
struct FieldCodec<std::string> {
    static FieldType type() { return FieldType::of(Value::Kind::String); }
    static Value get(const std::string& v) { return v; }
    static std::string set(std::string& v, const Value& in) {
        const std::string* s = in.asString();
        // Only a null pointer means that the value is not a text, so an empty text is accepted and
        // stored.
        if (!s) return "a text in double quotes";
        v = *s;
        return {};
    }
};

template <>
struct FieldCodec<Vector2> {
    static FieldType type() { return FieldType::of(Value::Kind::Vector2); }
    static Value get(const Vector2& v) { return v; }
    static std::string set(Vector2& v, const Value& in) {
        if (auto p = in.asVector2()) {
            v = *p;
            return {};
        }
        return "a 2D vector [x, y]";
    }
};

template <>
struct FieldCodec<Vector3> {
    static FieldType type() { return FieldType::of(Value::Kind::Vector3); }
    static Value get(const Vector3& v) { return v; }
    static std::string set(Vector3& v, const Value& in) {
        if (auto p = in.asVector3()) {
            v = *p;
            return {};
        }
        return "a 3D vector [x, y, z]";
    }
};

// A reference to a scene object.
template <>
struct FieldCodec<Ref<SceneObject>> {
    static FieldType type() { return FieldType::of(Value::Kind::Object); }
    static Value get(const Ref<SceneObject>& v) { return Ref<Object>(v.get()); }
    static std::string set(Ref<SceneObject>& v, const Value& in) {
        // None clears the field and counts as success, so a scene can unset a reference; a value
        // of another kind is an error.
        if (in.isNone()) {
            v.reset();
            return {};
        }
        if (!in.isObjectReference()) return "a reference to a scene object";
        Object* o = in.asObject();
        // A reference that leads to no object also clears the field without an error, just as none
        // does.
        if (!o) {
            v.reset();
            return {};
        }
        if (auto* so = dynamic_cast<SceneObject*>(o)) {
            v = so;
            return {};
        }
        // A component stands for the object that carries it, so either may be given for an object
        // field.
        if (auto* c = dynamic_cast<Component*>(o)) {
            v = &c->object();
            return {};
        }
        return "a reference to a scene object";
    }
};

// A reference to a component of type T, given as the component or as an object
// that carries one.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static FieldType type() {
        FieldType t = FieldType::of(Value::Kind::Object);
        // Records which component the target must carry, so that describe() can name it when set()
        // refuses a value.
        t.componentType = &typeid(T);
        return t;
    }
    static Value get(const Ref<T>& v) { return Ref<Object>(v.get()); }
    static std::string set(Ref<T>& v, const Value& in) {
        if (in.isNone()) {
            v.reset();
            return {};
        }
        if (!in.isObjectReference()) return type().describe();
        Object* o = in.asObject();
        if (!o) {
            v.reset();
            return {};
        }
        // The referenced component itself is tried first. If an object carries two components of
        // type T, naming one of them keeps that one instead of whichever getComponent finds.
        if (auto* t = dynamic_cast<T*>(o)) {
            v = t;
            return {};
        }
        if (auto* so = dynamic_cast<SceneObject*>(o)) {
            if (T* t = so->getComponent<T>()) {
                v = t;
                return {};
            }
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            // A component of another type leads to a T on the same object: a SphereCollider field
            // given a PhysicsBody takes the sphere collider beside it.
            if (T* t = c->object().getComponent<T>()) {
                v = t;
                return {};
            }
        }
        // Reached when the target exists but neither it nor its object offers a T; the field then
        // keeps its old reference.
        return type().describe();
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static FieldType type() {
        const FieldType inner = FieldCodec<E>::type();
        FieldType t = FieldType::of(Value::Kind::List);
        // Only the entry's kind, component type and integer range are carried up, so a list of
        // 8-bit unsigned numbers reports Int entries from 0 to 255. The names of an enumeration
        // and the inner type of a nested list are not.
        t.element = inner.kind;
        t.componentType = inner.componentType;
        t.minInt = inner.minInt;
        t.maxInt = inner.maxInt;
        return t;
    }
    static Value get(const std::vector<E>& v) {
        Value::List out;
        out.reserve(v.size());
        for (const E& e : v) out.push_back(FieldCodec<E>::get(e));
        return out;
    }
    static std::string set(std::vector<E>& v, const Value& in) {
        const Value::List* list = in.asList();
        if (!list) return type().describe();
        // Entries are read into a new list that replaces the field only when all of them succeed.
        // Setting [1, 300] on a list of 8-bit unsigned numbers fails with a message starting
        // "entry 1: ", counted from zero, and the old list stays. An empty list is valid and
        // empties the field.
        std::vector<E> out(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string err = FieldCodec<E>::set(out[i], (*list)[i]);
            if (!err.empty()) return "entry " + std::to_string(i) + ": " + err;
        }
        v = std::move(out);
        return {};
    }
};

}  // namespace yt
