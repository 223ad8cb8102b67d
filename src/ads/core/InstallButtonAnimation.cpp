/*
 * Advances the shared pulse by one step a frame and applies the result as the object's x and y
 * scale.
 */
#include "ads/core/InstallButtonAnimation.h"

#include "ads/core/Pulse.h"
#include "platform/core/SceneObject.h"

namespace yt {

void InstallButtonAnimation::update() {
    pulseStep(scale, tempFlag);
    object().transform().setLocalScale({scale, scale, 0});
}

void InstallButtonAnimation::describe(TypeBuilder<InstallButtonAnimation>& t) {
    t.field("scale", &InstallButtonAnimation::scale).field("tempFlag", &InstallButtonAnimation::tempFlag);
}

}  // namespace yt
