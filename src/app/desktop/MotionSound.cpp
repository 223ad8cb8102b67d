/*
 * Turns a loop's clip name and the motion of what carries it into a volume factor and a pitch.
 * shape() sorts the clip into a kind, climbs to the nearest object with a physics body, divides
 * that body's speed by its top speed, and passes the share to the kind's formula. The formulas
 * depend on their arguments alone and clamp them first, so a body faster than its top speed sounds
 * as at full speed.
 */
#include "app/desktop/MotionSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/Controls.h"
#include "platform/kits/DrivingController.h"
#include "platform/kits/FlyingController.h"
#include "platform/kits/WalkingController.h"
#include "platform/physics/PhysicsBody.h"

namespace yt {

namespace {
constexpr float kReferenceSpeed = 28;  // for a body without a controller: a vehicle's top speed
constexpr float kAtRest = 0.02f;       // a share of the top speed below which a body stands

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The first controller found decides, in the order driving, flying, walking.
float topSpeed(const SceneObject& body) {
    if (const auto* d = body.getComponent<DrivingController>()) return d->topSpeed;
    if (const auto* f = body.getComponent<FlyingController>()) return f->flySpeed;
    if (const auto* w = body.getComponent<WalkingController>()) return w->walkSpeed;
    return kReferenceSpeed;
}
}  // namespace

MotionSound::Kind MotionSound::kindOf(std::string_view clip) {
    if (clip == "SledgeBells") return Kind::Bells;
    if (clip == "TruckEngine") return Kind::Engine;
    if (clip == "Wind") return Kind::Wind;
    if (clip == "SnowSteps") return Kind::Steps;
    if (clip == "SnowPlough") return Kind::Plough;
    return Kind::Plain;
}

SoundShape MotionSound::bells(float speed) {
    const float s = clamp01(speed);
    if (s < kAtRest) return {0, 1};
    // The power below 1 lifts the volume early: at half speed it is about 0.66, with the pitch at
    // 1.
    return {std::pow(s, 0.6f), 0.92f + 0.16f * s};
}

SoundShape MotionSound::engine(bool running, float speed, float throttle) {
    if (!running) return {0, 1};
    const float s = clamp01(speed), t = clamp01(throttle);
    // Idling gives volume 0.55 and pitch 0.8; full speed with full throttle gives 1 and 2.15.
    return {0.55f + 0.25f * s + 0.2f * t, 0.8f + 1.1f * s + 0.25f * t};
}

SoundShape MotionSound::wind(float speed) {
    const float s = clamp01(speed);
    return {0.2f + 0.8f * s, 0.85f + 0.3f * s};
}

SoundShape MotionSound::steps(float speed) {
    const float s = clamp01(speed);
    if (s < 0.05f) return {0, 1};
    return {0.35f + 0.65f * s, 0.75f + 0.35f * s};
}

SoundShape MotionSound::plough(bool offRoad, float speed) {
    const float s = clamp01(speed);
    if (!offRoad || s < 0.05f) return {0, 1};
    return {0.4f + 0.6f * s, 0.85f + 0.3f * s};
}

SoundShape MotionSound::shape(std::string_view clip, SceneObject& object, Engine& engine) {
    const Kind kind = kindOf(clip);
    if (kind == Kind::Plain) return {};
    // The search starts at the sound's own object, so a body there wins over one further up.
    SceneObject* body = &object;
    while (body && !body->getComponent<PhysicsBody>()) body = body->parent();
    if (!body) return {};
    if (engine.time().timeScale() <= 0) return {0, 1};
    const PhysicsBody& physics = *body->getComponent<PhysicsBody>();
    // The floor keeps a top speed of zero from dividing by zero. At 7 with a top speed of 28 the
    // share is 0.25.
    const float speed = physics.velocity.magnitude() / std::max(topSpeed(*body), 1e-3f);
    switch (kind) {
    case Kind::Bells: return bells(speed);
    case Kind::Wind: return wind(speed);
    case Kind::Steps: return steps(speed);
    case Kind::Plough: {
        const auto* driving = body->getComponent<DrivingController>();
        return plough(driving && driving->offRoad(), speed);
    }
    case Kind::Engine: {
        const auto* driving = body->getComponent<DrivingController>();
        // The throttle counts only for the vehicle being driven; one left rolling keeps its engine
        // sound, without throttle, until it drops below kAtRest.
        const bool driven = driving && Controls::driven(*body, driving->controlPanel);
        const float throttle = driven ? ControlInput::of(engine).throttle : 0;
        return MotionSound::engine(driven || speed >= kAtRest, speed, throttle);
    }
    case Kind::Plain: break;
    }
    return {};
}

}  // namespace yt
