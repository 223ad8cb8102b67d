// TypeRegistry: the component types that scene files, controls, scheduling by
// name and scripts can name. Each subsystem registers its types once at start
// (see its registerTypes function); registration is idempotent.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/reflect/TypeInfo.h"

namespace yt {

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    static TypeRegistry& global();

    // Registers T under `name` and lets T describe its fields and operations
    // through `static void describe(TypeBuilder<T>&)`, when it has one. A second
    // call for the same type returns the first registration.
    template <class T>
    const TypeInfo& add(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* of() const { return find(std::type_index(typeid(T))); }
    std::vector<const TypeInfo*> all() const;

private:
    TypeInfo& insert(std::string name, std::type_index type, bool& inserted);

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// The readable C++ name of a type, for types nobody registered.
std::string demangledTypeName(const std::type_info& type);

}  // namespace yt

#include "platform/reflect/TypeBuilder.h"

namespace yt {

template <class T>
const TypeInfo& TypeRegistry::add(std::string name) {
    bool inserted = false;
    TypeInfo& info = insert(std::move(name), std::type_index(typeid(T)), inserted);
    if (inserted) {
        TypeBuilder<T> builder(*this, info);
        if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) T::describe(builder);
    }
    return info;
}

}  // namespace yt
