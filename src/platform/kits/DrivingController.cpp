#include "platform/kits/DrivingController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/Controls.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/AudioSource.h"

namespace yt {

namespace {
// Moves `value` towards `target` by at most `step`.
float approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
// Degrees from `from` to `to` about up, -180 to 180.
float turnBetween(Vector3 from, Vector3 to) {
    return std::fmod(Controls::heading(to) - Controls::heading(from) + 540.0f, 360.0f) - 180.0f;
}
constexpr float kBounceFrom = 2;  // metres a second into a wall: slower ones only stop there
constexpr float kKnockFade = 6;   // per second: how fast a bounce dies away
}  // namespace

float DrivingController::speedLimit() const {
    return offRoad_ ? topSpeed * std::clamp(offRoadSpeed, 0.0f, 1.0f) : topSpeed;
}

void DrivingController::stop() {
    speed_ = 0;
    travel_ = {};
    knock_ = {};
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

    offRoad_ = !roads_.onRoad(object().transform().position());
    const float limit = speedLimit();
    if (throttle > 0 && speed_ < limit) speed_ = approach(speed_, limit, acceleration * throttle * dt);
    if (brake > 0) speed_ = speed_ > 0.05f ? approach(speed_, 0, braking * brake * dt)
                                           : approach(speed_, -reverseSpeed, acceleration * brake * dt);
    if (throttle == 0 && brake == 0) speed_ = approach(speed_, 0, drag * dt);
    // Off the road the snow drags a fast one down to the off-road pace.
    if (speed_ > limit) speed_ = approach(speed_, limit, (drag + braking) * 0.5f * dt);

    // Steering bites with speed (a little at a standstill), and turns the
    // other way when backing up.
    const float bite = std::max(std::clamp(turnAtRest, 0.0f, 1.0f), std::clamp(std::abs(speed_) / 6, 0.0f, 1.0f)) *
                       (speed_ < 0 ? -1.0f : 1.0f);
    if (steer != 0) object().transform().rotate({0, steer * steering * bite * dt, 0});

    // The travel swings round to the heading as fast as the grip allows.
    const Vector3 heading = object().transform().forward();
    if (travel_.sqrMagnitude() < 0.5f || std::abs(speed_) < 0.5f) {
        travel_ = heading;
    } else {
        const float follow = 1 - std::exp(-std::max(grip, 0.0f) * dt);
        travel_ = (travel_ + (heading - travel_) * follow).normalized();
    }
    Vector3 velocity = travel_ * speed_ + knock_;
    if (const std::optional<Footprint> body = SolidMap::bodyOf(object())) {
        const Vector3 cleared = solids_.clear(*body, velocity, dt);
        if (cleared != velocity) meetWall(velocity, cleared, dt);
        velocity = cleared;
    }
    knock_ = knock_ * std::exp(-kKnockFade * dt);
    own->velocity = velocity;
}

void DrivingController::meetWall(Vector3 wanted, Vector3 cleared, float dt) {
    Vector3 taken = wanted - cleared;
    taken.y = 0;
    const float amount = taken.magnitude();
    if (amount < 1e-4f) return;
    const Vector3 out = taken * (-1 / amount);  // from the wall towards the open
    // A bounce dies at the wall it goes back into.
    knock_ -= out * std::min(0.0f, Vector3::dot(knock_, out));
    const Vector3 drive = travel_ * speed_;
    const float into = -Vector3::dot(drive, out);
    if (into <= 0) return;
    // Only the speed into the wall is lost: the travel runs on along it.
    const Vector3 along = drive + out * into;
    const float kept = along.magnitude();
    const float sign = speed_ < 0 ? -1.0f : 1.0f;
    if (kept < 0.05f) {
        speed_ = 0;
    } else {
        travel_ = along * (sign / kept);
        speed_ = sign * kept;
    }
    if (into > kBounceFrom) knock_ += out * (into * std::clamp(wallBounce, 0.0f, 1.0f));
    if (into >= kHardHit) {
        ++hardHits_;
        lastHit_ = into;
        if (AudioSource* source = object().getComponent<AudioSource>(); source && !hitSound.empty())
            source->playOneShot(hitSound, std::clamp(into / topSpeed, 0.3f, 1.0f));
    }
    // Going forwards, the wall swings the nose along it, as it does a kart's.
    if (speed_ > 0.5f) {
        const float most = std::max(wallTurn, 0.0f) * dt;
        const float turn = turnBetween(object().transform().forward(), travel_);
        object().transform().rotate({0, std::clamp(turn, -most, most), 0});
    }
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
        .field("turnAtRest", &D::turnAtRest)
        .field("wallBounce", &D::wallBounce)
        .field("wallTurn", &D::wallTurn)
        .field("hitSound", &D::hitSound)
        .field("controlPanel", &D::controlPanel);
}

}  // namespace yt
