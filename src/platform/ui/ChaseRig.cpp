/*
 * Finds the camera settings for a followed object and registers the fields ChaseRig inherits from
 * CameraRig, so scenes can set them by name.
 */
#include "platform/ui/ChaseRig.h"

#include "platform/core/SceneObject.h"

namespace yt {

CameraRig ChaseRig::of(const SceneObject& object) {
    const ChaseRig* rig = object.getComponent<ChaseRig>();
    // The result is a copy, so a caller must ask again to see later changes; a disabled rig counts
    // as none.
    return rig && rig->enabled() ? rig->rig() : CameraRig{};
}

void ChaseRig::describe(TypeBuilder<ChaseRig>& t) {
    t.field("distance", &ChaseRig::distance)
        .field("height", &ChaseRig::height)
        .field("lookAhead", &ChaseRig::lookAhead)
        .field("lookHeight", &ChaseRig::lookHeight)
        .field("fovAtRest", &ChaseRig::fovAtRest)
        .field("fovAtSpeed", &ChaseRig::fovAtSpeed)
        .field("fullSpeed", &ChaseRig::fullSpeed)
        .field("pullIn", &ChaseRig::pullIn)
        .field("nearest", &ChaseRig::nearest);
}

}  // namespace yt
