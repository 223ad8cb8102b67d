// WalkingController: Santa on foot walks where the walking direction points,
// turning to face his way, while his controls are on screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class WalkingController final : public Component {
public:
    float walkSpeed = 4;  // world units per second
    Ref<SceneObject> controlPanel;

    void fixedUpdate() override;
    void onDisable() override;

    static void describe(TypeBuilder<WalkingController>& t);
};

}  // namespace yt
