// Switching scene objects on and off through handles: an unset or destroyed
// entry is passed over, as the level's stages expect of their scene content.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace yt {

using ObjectList = std::vector<Ref<SceneObject>>;

inline void setActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->setActive(active);
}

inline void setAll(const ObjectList& list, bool active) {
    for (const Ref<SceneObject>& entry : list) setActive(entry, active);
}

}  // namespace yt
