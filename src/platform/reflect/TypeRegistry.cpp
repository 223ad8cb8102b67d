/*
 * Keeps one description per registered C++ type and finds it again by name or by type. insert
 * files a description in two maps: byName_ owns it, while byType_ only points to it. The add
 * template then fills a new description through a builder, and scene readers query it for fields,
 * operations and binding lists. FieldType::describe goes back to the registry for component names,
 * so its wording uses registered names where they exist.
 */
#include "platform/reflect/TypeRegistry.h"

#include "platform/core/Component.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

namespace yt {

std::string demangledTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the unique_ptr must release it with
    // std::free, not delete. If demangling fails, the raw type.name() is returned instead.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(type.name());
}

std::string FieldType::componentTypeName() const {
    if (!componentType) return "scene object";
    // The registered name comes first because it is the one scene files use; the C++ name serves
    // only types that were not registered.
    if (const TypeInfo* t = TypeRegistry::global().find(std::type_index(*componentType))) return t->name();
    return demangledTypeName(*componentType);
}

std::string FieldType::describe() const {
    // Describes a single value. An enum is tested before a range, so an integer field with names
    // Left and Right gives: one of "Left", "Right". Limits of 0 and 10 give "an integer from 0 to
    // 10", and an integer with neither falls through to the plain kind name.
    auto one = [this](Value::Kind k) -> std::string {
        if (k == Value::Kind::Object)
            return componentType ? "a reference to an object with a " + componentTypeName()
                                 : std::string("a reference to a scene object");
        if (k == Value::Kind::Int && !enumNames.empty()) {
            std::string s = "one of ";
            for (std::size_t i = 0; i < enumNames.size(); ++i) {
                if (i) s += ", ";
                s += "\"" + enumNames[i].first + "\"";
            }
            return s;
        }
        if (k == Value::Kind::Int && (minInt != INT64_MIN || maxInt != INT64_MAX))
            return "an integer from " + std::to_string(minInt) + " to " + std::to_string(maxInt);
        return Value::kindName(k);
    };
    if (kind == Value::Kind::List) {
        switch (element) {
            case Value::Kind::Bool: return "a list of booleans";
            case Value::Kind::Int: return "a list of integers";
            case Value::Kind::Float: return "a list of numbers";
            case Value::Kind::String: return "a list of texts";
            case Value::Kind::Vector2: return "a list of 2D vectors";
            case Value::Kind::Vector3: return "a list of 3D vectors";
            case Value::Kind::Object:
                return componentType ? "a list of references to objects with a " + componentTypeName()
                                     : std::string("a list of references to scene objects");
            default: return "a list";
        }
    }
    return one(kind);
}

std::unique_ptr<Component> TypeInfo::create() const { return create_ ? create_() : nullptr; }

void TypeInfo::addField(FieldInfo f) {
    // The name is indexed before f is moved from, and fields_.size() is the position f is about to
    // take. try_emplace keeps an existing entry, so with a duplicate name field() goes on
    // returning the first one.
    fieldIndex_.try_emplace(f.name, fields_.size());
    fields_.push_back(std::move(f));
}

const FieldInfo* TypeInfo::field(std::string_view name) const {
    const auto it = fieldIndex_.find(name);
    return it == fieldIndex_.end() ? nullptr : &fields_[it->second];
}

const OperationInfo* TypeInfo::operation(std::string_view name) const {
    for (const OperationInfo& o : operations_)
        if (o.name == name) return &o;
    return nullptr;
}

const BindingListInfo* TypeInfo::bindingList(std::string_view name) const {
    for (const BindingListInfo& b : bindingLists_)
        if (b.name == name) return &b;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& base) const {
    // Only a direct look through bases_, with no walk into the bases of a base: an indirect
    // ancestor matches only if it is listed there itself. A type counts as its own base.
    return this == &base || std::find(bases_.begin(), bases_.end(), &base) != bases_.end();
}

TypeRegistry& TypeRegistry::global() {
    // Built on the first call, so code that registers types during static initialization in
    // another source file still finds a constructed registry.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::insert(std::string name, std::type_index type, bool& inserted) {
    // The type decides, not the name: registering it again under another name returns the first
    // description and ignores the new name. inserted tells add whether to run describe, which
    // keeps fields from being added twice.
    if (auto it = byType_.find(type); it != byType_.end()) {
        inserted = false;
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>(name, type);
    // Taken before info is moved into the map. The description lives on the heap, so this
    // reference and the pointer in byType_ stay good as the maps grow.
    TypeInfo& ref = *info;
    byName_[std::move(name)] = std::move(info);
    byType_[type] = &ref;
    inserted = true;
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    // byName_ is an ordered map, so the result is sorted by name whatever the order of
    // registration.
    for (const auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

}  // namespace yt
