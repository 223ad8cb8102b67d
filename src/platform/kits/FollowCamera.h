// FollowCamera: keeps behind and above whatever the player moves now: the
// first object of `targets` that is active (Santa on foot until he boards,
// then the vehicle or the flying Santa), looking at it, at the distance and
// height of that object's rig (ChaseRig), catching up by `smoothing`.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class FollowCamera final : public Component {
public:
    std::vector<Ref<SceneObject>> targets;
    float smoothing = 6;  // how fast it catches up, per second

    void update() override;

    // The way the player looks on the ground: from the first active follow
    // camera to what it follows, degrees about up (0 north, 90 east); 0 (north)
    // with none.
    static float viewHeading(Engine& engine);

    static void describe(TypeBuilder<FollowCamera>& t);
};

}  // namespace yt
