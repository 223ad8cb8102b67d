// TypeBuilder<T>: registers T's fields and operations by name.
//
//     void LoadingManager::describe(TypeBuilder<LoadingManager>& t) {
//         t.field("loadingTime", &LoadingManager::loadingTime)
//          .enumField("nextScene", &LoadingManager::nextScene, {{"MainMenu", all_Scene::MainMenu}, ...})
//          .operation("Quit", &LoadingManager::Quit);
//     }
#pragma once

#include <initializer_list>
#include <tuple>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Hooks.h"
#include "platform/reflect/Binding.h"
#include "platform/reflect/FieldCodec.h"
#include "platform/reflect/TypeInfo.h"

namespace yt {

class TypeRegistry;

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {
        info_.hooks_ = hooksOverriddenBy<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info_.create_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }

    // A field of T or of one of its bases.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldCodec<M>::type();
        f.get = [member](const Component& c) { return FieldCodec<M>::get(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Value& v) { return FieldCodec<M>::set(static_cast<T&>(c).*member, v); };
        info_.addField(std::move(f));
        return *this;
    }

    // An enumeration field, written in scene files by name or by number.
    template <class E, class C>
        requires std::is_enum_v<E> && std::is_base_of_v<C, T>
    TypeBuilder& enumField(std::string name, E C::*member, std::initializer_list<std::pair<const char*, E>> names) {
        return enumField(std::move(name), member, std::vector<std::pair<const char*, E>>(names));
    }
    template <class E, class C>
        requires std::is_enum_v<E> && std::is_base_of_v<C, T>
    TypeBuilder& enumField(std::string name, E C::*member, const std::vector<std::pair<const char*, E>>& names) {
        FieldInfo f;
        f.name = std::move(name);
        f.type.kind = Value::Kind::Int;
        for (const auto& [n, e] : names) f.type.enumNames.emplace_back(n, static_cast<std::int64_t>(e));
        const auto table = f.type.enumNames;  // read back as the name, set by name or number
        f.get = [member, table](const Component& c) {
            const auto number = static_cast<std::int64_t>(static_cast<const T&>(c).*member);
            for (const auto& [n, e] : table)
                if (e == number) return Value(n);
            return Value(number);
        };
        f.set = [member, table, type = f.type](Component& c, const Value& v) -> std::string {
            if (const std::string* s = v.asString()) {
                for (const auto& [n, e] : table)
                    if (n == *s) {
                        static_cast<T&>(c).*member = static_cast<E>(e);
                        return {};
                    }
            } else if (auto i = v.asInt()) {
                for (const auto& [n, e] : table)
                    if (e == *i) {
                        static_cast<T&>(c).*member = static_cast<E>(e);
                        return {};
                    }
            }
            return type.describe();
        };
        info_.addField(std::move(f));
        return *this;
    }

    // A field read and written through functions (a value behind a setter).
    TypeBuilder& accessor(std::string name, FieldType type, Value (*get)(const Component&),
                          std::string (*set)(Component&, const Value&)) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = std::move(type);
        f.get = get;
        f.set = set;
        info_.addField(std::move(f));
        return *this;
    }

    // A public operation with no argument or one bool, int, float or text
    // argument. Its result, if any, is dropped.
    template <class R, class C, class... A>
        requires std::is_base_of_v<C, T> && (sizeof...(A) <= 1)
    TypeBuilder& operation(std::string name, R (C::*fn)(A...)) {
        OperationInfo op;
        op.name = std::move(name);
        if constexpr (sizeof...(A) == 0) {
            op.argument = Value::Kind::None;
            op.invoke = [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); };
        } else {
            using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
            op.argument = argumentKind<Arg>();
            op.invoke = [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(convert<Arg>(v)); };
        }
        info_.operations_.push_back(std::move(op));
        return *this;
    }

    // A list of calls set in the scene (see Binding).
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& bindings(std::string name, std::vector<Binding> C::*member) {
        info_.bindingLists_.push_back(
            {std::move(name), [member](Component& c) -> std::vector<Binding>& { return static_cast<T&>(c).*member; }});
        return *this;
    }

    // The registry T joins, where its bases are registered too.
    TypeRegistry& registry() { return registry_; }

    // Inherits the fields and operations registered for Base (register Base first).
    template <class Base>
        requires std::is_base_of_v<Base, T>
    TypeBuilder& inherits(const TypeInfo& base) {
        for (const FieldInfo& f : base.fields()) info_.addField(f);
        for (const OperationInfo& o : base.operations()) info_.operations_.push_back(o);
        for (const BindingListInfo& b : base.bindingLists()) info_.bindingLists_.push_back(b);
        info_.bases_.push_back(&base);
        for (const TypeInfo* b : base.bases_) info_.bases_.push_back(b);
        return *this;
    }

    // Before-first-frame hooks run lower orders first (default 0).
    TypeBuilder& executionOrder(int order) {
        info_.executionOrder_ = order;
        return *this;
    }

    // Its start, every-frame hook and sequences go on while the application is
    // in the background (see Engine::setBackgrounded): for the work that serves
    // whatever put it there, such as the ad on screen.
    TypeBuilder& runsInBackground() {
        info_.runsInBackground_ = true;
        return *this;
    }

private:
    template <class Arg>
    static constexpr Value::Kind argumentKind() {
        if constexpr (std::is_same_v<Arg, bool>) return Value::Kind::Bool;
        else if constexpr (std::is_integral_v<Arg>) return Value::Kind::Int;
        else if constexpr (std::is_floating_point_v<Arg>) return Value::Kind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>) return Value::Kind::String;
        else static_assert(sizeof(Arg) == 0, "operations take no argument or one bool, int, float or std::string");
    }
    template <class Arg>
    static Arg convert(const Value& v) {
        if constexpr (std::is_same_v<Arg, bool>) return v.asBool().value_or(false);
        else if constexpr (std::is_integral_v<Arg>) return static_cast<Arg>(v.asInt().value_or(0));
        else if constexpr (std::is_floating_point_v<Arg>) return static_cast<Arg>(v.asFloat().value_or(0.0));
        else {
            const std::string* s = v.asString();
            return s ? *s : std::string();
        }
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
};

}  // namespace yt
