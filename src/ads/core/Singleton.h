// The singleton rule of the ad layer's components: the first component of its
// type found among the loaded scene objects is recorded and kept for the run;
// a later copy is neither recorded nor removed. Some mark their scene object
// to survive scene loads.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace yt {

template <class T>
T* recordSingleton(Ref<T>& slot, bool surviveLoads) {
    if (T* t = slot.get()) return t;
    if (!Engine::hasCurrent()) return nullptr;
    T* found = Engine::current().findFirstObjectOfType<T>();
    if (!found) return nullptr;
    slot = found;
    if (surviveLoads) found->object().markSurviveLoads();
    return found;
}

}  // namespace yt
