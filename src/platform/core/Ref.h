// Ref<T>: a handle to a scene object or component that tests false once its
// target is destroyed (or its scene unloaded), the way engines let destroyed
// objects compare to null. Keep a Ref, never a raw pointer, across frames.
#pragma once

#include <type_traits>

#include "platform/core/Object.h"

namespace yt {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? target->id() : ObjectId{}) {}
    Ref(T& target) : id_(target.id()) {}

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    // The target, or nullptr when it is gone.
    T* get() const noexcept {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T to derive from Object");
        return static_cast<T*>(ObjectTable::resolve(id_));
    }
    explicit operator bool() const noexcept { return get() != nullptr; }
    // Only after checking: a dead Ref gives nullptr here.
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }

    ObjectId id() const noexcept { return id_; }
    // True when the Ref was never set (as opposed to set and since destroyed).
    bool isUnset() const noexcept { return id_.slot == 0; }
    void reset() noexcept { id_ = {}; }

    template <class U>
    bool operator==(const Ref<U>& other) const noexcept { return id_ == other.id(); }
    bool operator==(const T* other) const noexcept { return get() == other; }

private:
    ObjectId id_{};
};

// Narrowing a Ref to a derived type; empty when the target is of another type.
template <class To, class From>
Ref<To> refCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace yt
