// The singleton rule of the ad layer's components: the first component of its
// type found among the loaded scene objects is recorded and kept for the run;
// a later copy is neither recorded nor removed. Some mark their scene object
// to survive scene loads.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace yt {

// A run is one engine: a component recorded by another engine (a test that
// starts the game twice) is not this run's.
template <class T>
T* recordSingleton(Ref<T>& slot, bool surviveLoads) {
    if (!Engine::hasCurrent()) return nullptr;
    if (T* t = slot.get(); t && &t->engine() == &Engine::current()) return t;
    T* found = Engine::current().findFirstObjectOfType<T>();
    if (!found) return nullptr;
    slot = found;
    if (surviveLoads) found->object().markSurviveLoads();
    return found;
}

}  // namespace yt
