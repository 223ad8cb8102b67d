// Callbacks bound through a handle: the component's method is called only while
// the component exists, so a callback that outlives its component (held by the
// ad layer, a button or a service) is skipped rather than followed.
#pragma once

#include <functional>

#include "platform/core/Ref.h"

namespace yt {

template <class T>
std::function<void()> bindMethod(T* self, void (T::*method)()) {
    return [ref = Ref<T>(self), method] {
        if (T* t = ref.get()) (t->*method)();
    };
}

template <class T, class Arg>
std::function<void(Arg)> bindMethod(T* self, void (T::*method)(Arg)) {
    return [ref = Ref<T>(self), method](Arg a) {
        if (T* t = ref.get()) (t->*method)(a);
    };
}

// Any callable, run only while `owner` exists.
template <class T, class F>
std::function<void()> whileAlive(T* owner, F fn) {
    return [ref = Ref<T>(owner), fn = std::move(fn)]() mutable {
        if (ref) fn();
    };
}

}  // namespace yt
