// WalkingController: Santa on foot walks where the walking direction points,
// turning to face his way, while his controls are on screen. He does not walk
// through the houses (SolidMap): he stops at a wall, or slides along it.
#pragma once

#include "platform/core/Component.h"
#include "platform/kits/SolidMap.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class WalkingController final : public Component {
public:
    float walkSpeed = 4;  // world units per second
    Ref<SceneObject> controlPanel;

    void fixedUpdate() override;
    void onDisable() override;

    static void describe(TypeBuilder<WalkingController>& t);

private:
    bool solidsRead_ = false;
    SolidMap solids_;  // read once: the houses stand where the scene put them
};

}  // namespace yt
