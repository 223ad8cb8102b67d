/*
 * Moves the camera each frame towards a place behind and above the first active target, then turns
 * it to look there. Other code can ask viewHeading which way the player is looking, which is read
 * from the camera's own transform and not from the target.
 */
#include "platform/kits/FollowCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/kits/Controls.h"
#include "platform/ui/ChaseRig.h"

namespace yt {

void FollowCamera::update() {
    const SceneObject* followed = nullptr;
    for (const Ref<SceneObject>& t : targets)
        if (const SceneObject* o = t.get(); o && o->activeInHierarchy()) {
            followed = o;
            break;
        }
    // With no target active the camera stays where it is.
    if (!followed) return;
    const Transform& target = followed->transform();
    Vector3 back = target.forward();
    back.y = 0;
    // A target pointing straight up or down has no ground direction to normalise, so a fixed one
    // stands in.
    if (back.sqrMagnitude() < 1e-6f) back = Vector3::forward();
    // Where the renderer's chase camera rides: the followed object's rig.
    const CameraRig rig = ChaseRig::of(*followed);
    const Vector3 wanted = target.position() - back.normalized() * rig.distance + Vector3{0, rig.height, 0};
    // At 60 frames a second and smoothing 6 this closes a tenth of the gap each frame; the clamp
    // keeps a long frame from overshooting.
    const float blend = std::clamp(static_cast<float>(engine().time().unscaledDeltaTime()) * smoothing, 0.0f, 1.0f);
    Transform& self = object().transform();
    self.setPosition(self.position() + (wanted - self.position()) * blend);
    // Aimed after the move, since the direction depends on the new position.
    self.lookAt(target.position());
}

float FollowCamera::viewHeading(Engine& engine) {
    float heading = 0;
    bool found = false;
    engine.forEachLiveObject([&](SceneObject& o) {
        // The walk goes on after a find, so this check makes the first usable camera win.
        if (found || !o.activeInHierarchy()) return;
        const FollowCamera* c = o.getComponent<FollowCamera>();
        if (!c || !c->enabled()) return;
        const Vector3 ahead = o.transform().forward();
        if (ahead.x * ahead.x + ahead.z * ahead.z < 1e-6f) return;  // straight down: no heading
        heading = Controls::heading(ahead);
        found = true;
    });
    return heading;
}

void FollowCamera::describe(TypeBuilder<FollowCamera>& t) {
    t.field("targets", &FollowCamera::targets)
        .field("smoothing", &FollowCamera::smoothing);
}

}  // namespace yt
