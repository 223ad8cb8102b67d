// TouchControl: an on-screen control of a touch-control rig: a pedal, a
// steering pad, a joystick or a climb or dive button. While a finger (or the
// mouse) holds it, the front end tells it where, and it sets the control
// input; let go, it gives its part of the input back.
#pragma once

#include "platform/core/Component.h"
#include "platform/kits/WalkDirection.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

enum class TouchRole { Throttle = 0, Brake = 1, Steer = 2, WalkStick = 3, FlyStick = 4, Climb = 5, Dive = 6 };

class TouchControl final : public Component {
public:
    TouchRole role = TouchRole::Throttle;

    // `at` is the finger's place in the control, from (-1, -1) at the bottom
    // left to (1, 1) at the top right.
    void hold(Vector2 at);
    void release();
    bool held() const { return held_; }

    void onDisable() override { release(); }

    static void describe(TypeBuilder<TouchControl>& t);

private:
    bool held_ = false;
    WalkDirection walk_;  // the walk stick's
};

}  // namespace yt
