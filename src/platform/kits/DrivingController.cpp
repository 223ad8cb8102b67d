#include "platform/kits/DrivingController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/Controls.h"
#include "platform/physics/PhysicsBody.h"

namespace yt {

namespace {
// Moves `value` towards `target` by at most `step`.
float approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
}  // namespace

void DrivingController::fixedUpdate() {
    PhysicsBody* own = object().getComponent<PhysicsBody>();
    if (!own) return;
    if (own->isKinematic) {
        // Held for a cut-scene: it starts again from a standstill.
        speed_ = 0;
        own->velocity = {};
        return;
    }
    const auto dt = static_cast<float>(engine().time().deltaTime());
    const bool steered = Controls::driven(object(), controlPanel) != nullptr;
    const ControlInput& in = ControlInput::of(engine());
    const float throttle = steered ? std::clamp(in.throttle, 0.0f, 1.0f) : 0;
    const float brake = steered ? std::clamp(in.brake, 0.0f, 1.0f) : 0;
    const float steer = steered ? std::clamp(in.steer, -1.0f, 1.0f) : 0;

    if (throttle > 0) speed_ = approach(speed_, topSpeed, acceleration * throttle * dt);
    if (brake > 0) speed_ = speed_ > 0.05f ? approach(speed_, 0, braking * brake * dt)
                                           : approach(speed_, -reverseSpeed, acceleration * brake * dt);
    if (throttle == 0 && brake == 0) speed_ = approach(speed_, 0, drag * dt);

    // Steering bites with speed, and turns the other way when backing up.
    const float grip = std::clamp(std::abs(speed_) / 6, 0.0f, 1.0f) * (speed_ < 0 ? -1.0f : 1.0f);
    if (steer != 0) object().transform().rotate({0, steer * steering * grip * dt, 0});
    own->velocity = object().transform().forward() * speed_;
}

void DrivingController::onDisable() {
    speed_ = 0;
    if (PhysicsBody* own = object().getComponent<PhysicsBody>()) own->velocity = {};
}

void DrivingController::describe(TypeBuilder<DrivingController>& t) {
    using D = DrivingController;
    t.field("acceleration", &D::acceleration)
        .field("topSpeed", &D::topSpeed)
        .field("reverseSpeed", &D::reverseSpeed)
        .field("braking", &D::braking)
        .field("drag", &D::drag)
        .field("steering", &D::steering)
        .field("controlPanel", &D::controlPanel);
}

}  // namespace yt
