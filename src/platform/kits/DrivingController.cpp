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

float DrivingController::speedLimit() const {
    return roads_.onRoad(object().transform().position()) ? topSpeed : topSpeed * std::clamp(offRoadSpeed, 0.0f, 1.0f);
}

void DrivingController::stop() {
    speed_ = 0;
    travel_ = {};
    if (PhysicsBody* own = object().getComponent<PhysicsBody>()) own->velocity = {};
}

void DrivingController::fixedUpdate() {
    PhysicsBody* own = object().getComponent<PhysicsBody>();
    if (!own) return;
    if (own->isKinematic) {
        // Held for a cut-scene: it starts again from a standstill.
        stop();
        return;
    }
    if (!roadsRead_) {
        roads_ = RoadMap::of(engine());
        solids_ = SolidMap::of(engine());
        roadsRead_ = true;
    }
    const auto dt = static_cast<float>(engine().time().deltaTime());
    const bool steered = Controls::driven(object(), controlPanel) != nullptr;
    const ControlInput& in = ControlInput::of(engine());
    const float throttle = steered ? std::clamp(in.throttle, 0.0f, 1.0f) : 0;
    const float brake = steered ? std::clamp(in.brake, 0.0f, 1.0f) : 0;
    const float steer = steered ? std::clamp(in.steer, -1.0f, 1.0f) : 0;

    const float limit = speedLimit();
    if (throttle > 0 && speed_ < limit) speed_ = approach(speed_, limit, acceleration * throttle * dt);
    if (brake > 0) speed_ = speed_ > 0.05f ? approach(speed_, 0, braking * brake * dt)
                                           : approach(speed_, -reverseSpeed, acceleration * brake * dt);
    if (throttle == 0 && brake == 0) speed_ = approach(speed_, 0, drag * dt);
    // Off the road the snow drags a fast one down to the off-road pace.
    if (speed_ > limit) speed_ = approach(speed_, limit, (drag + braking) * 0.5f * dt);

    // Steering bites with speed, and turns the other way when backing up.
    const float bite = std::clamp(std::abs(speed_) / 6, 0.0f, 1.0f) * (speed_ < 0 ? -1.0f : 1.0f);
    if (steer != 0) object().transform().rotate({0, steer * steering * bite * dt, 0});

    // The travel swings round to the heading as fast as the grip allows.
    const Vector3 heading = object().transform().forward();
    if (travel_.sqrMagnitude() < 0.5f || std::abs(speed_) < 0.5f) {
        travel_ = heading;
    } else {
        const float follow = 1 - std::exp(-std::max(grip, 0.0f) * dt);
        travel_ = (travel_ + (heading - travel_) * follow).normalized();
    }
    Vector3 velocity = travel_ * speed_;
    if (const std::optional<Footprint> body = SolidMap::bodyOf(object())) {
        const Vector3 cleared = solids_.clear(*body, velocity, dt);
        if (cleared != velocity) {
            // A wall takes the speed that went into it: all of it met head on.
            const float into = velocity.sqrMagnitude();
            speed_ *= into > 0 ? std::clamp(Vector3::dot(cleared, velocity) / into, 0.0f, 1.0f) : 0.0f;
            velocity = cleared;
        }
    }
    own->velocity = velocity;
}

void DrivingController::onDisable() { stop(); }

void DrivingController::describe(TypeBuilder<DrivingController>& t) {
    using D = DrivingController;
    t.field("acceleration", &D::acceleration)
        .field("topSpeed", &D::topSpeed)
        .field("reverseSpeed", &D::reverseSpeed)
        .field("braking", &D::braking)
        .field("drag", &D::drag)
        .field("steering", &D::steering)
        .field("grip", &D::grip)
        .field("offRoadSpeed", &D::offRoadSpeed)
        .field("controlPanel", &D::controlPanel);
}

}  // namespace yt
