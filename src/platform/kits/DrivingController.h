// DrivingController: an arcade car for the sledges and the truck. Throttle
// speeds it up to its top speed, brake slows it (and, at a standstill, backs
// it up), steering turns it the more the faster it goes, and it coasts to a
// stop by drag. Held by the game (its body kinematic), it stands still.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace yt {

class DrivingController final : public Component {
public:
    float acceleration = 14;  // units per second, each second
    float topSpeed = 28;
    float reverseSpeed = 8;
    float braking = 30;
    float drag = 10;
    float steering = 100;     // degrees per second at full lock and speed
    Ref<SceneObject> controlPanel;

    float speed() const { return speed_; }

    void fixedUpdate() override;
    void onDisable() override;

    static void describe(TypeBuilder<DrivingController>& t);

private:
    float speed_ = 0;  // along its forward axis
};

}  // namespace yt
