// ChaseRig: the chase camera's rig for the object it sits on (Santa on foot, a
// vehicle, the flying sleigh), as scene data: how far behind and how high the
// camera rides, where it looks, its field of view at rest and at speed, and
// whether it pulls in before a house in the way (CameraRig has the fields and
// their defaults). The game's follow camera keeps the distance and height;
// the renderer draws from there. An object followed without one is seen with
// the defaults.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/CameraRig.h"

namespace yt {

class ChaseRig final : public Component, public CameraRig {
public:
    const CameraRig& rig() const { return *this; }
    // The rig of `object`: its ChaseRig's if it has one that is enabled, else the defaults.
    static CameraRig of(const SceneObject& object);

    static void describe(TypeBuilder<ChaseRig>& t);
};

}  // namespace yt
