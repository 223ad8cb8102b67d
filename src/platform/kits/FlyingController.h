// FlyingController: the flying Santa goes where the flying direction points,
// climbing and diving with the lift, while the flying controls are on screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class FlyingController final : public Component {
public:
    float flySpeed = 22;
    float climbSpeed = 10;
    float minimumHeight = 2;  // above the ground at y = 0
    Ref<SceneObject> controlPanel;

    void fixedUpdate() override;
    void onDisable() override;

    static void describe(TypeBuilder<FlyingController>& t);
};

}  // namespace yt
