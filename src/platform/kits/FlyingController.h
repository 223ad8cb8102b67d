// FlyingController: the flying Santa goes where the flying direction points,
// climbing and diving with the lift, while the flying controls are on screen.
// Below the roofs the houses are solid to him as to a vehicle (he slides
// along a wall), and a dive onto a roof stops on it.
#pragma once

#include "platform/core/Component.h"
#include "platform/kits/SolidMap.h"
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

private:
    bool solidsRead_ = false;
    SolidMap solids_;  // read at the first flight: the houses do not move
};

}  // namespace yt
