/*
 * Turns the flying input into one velocity for the physics body each fixed step. The wish is built
 * first, then limited in order: no descent at or below the minimum height, no sinking through a
 * roof, and last no passing through walls, so that the wall test sees the final climb. The solids
 * are read once, at the first step flown with a collider, and kept.
 */
#include "platform/kits/FlyingController.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/Controls.h"
#include "platform/physics/PhysicsBody.h"

namespace yt {

namespace {
constexpr float kOnRoof = 0.05f;  // metres: this near a roof's top is standing on it
}  // namespace

void FlyingController::fixedUpdate() {
    PhysicsBody* body = Controls::driven(object(), controlPanel);
    if (!body) {
        // Input may not move the body now, so the last flight velocity is cleared rather than left
        // on it.
        if (PhysicsBody* own = object().getComponent<PhysicsBody>()) own->velocity = {};
        return;
    }
    const ControlInput& in = ControlInput::of(engine());
    Vector2 flat = in.fly;
    // Only shortened, never lengthened: (1, 1) becomes about (0.71, 0.71), so a diagonal is no
    // faster, while a half push still flies at half speed.
    if (flat.length() > 1) flat = flat * (1 / flat.length());
    float climb = std::clamp(in.lift, -1.0f, 1.0f) * climbSpeed;
    // Never into the ground.
    if (object().transform().position().y <= minimumHeight && climb < 0) climb = 0;
    Vector3 velocity{flat.x * flySpeed, climb, flat.y * flySpeed};
    if (const std::optional<Footprint> own = SolidMap::bodyOf(object())) {
        if (!solidsRead_) {
            solids_ = SolidMap::of(engine());
            solidsRead_ = true;
        }
        const auto dt = static_cast<float>(engine().time().deltaTime());
        // The fall is capped at what just reaches the roof this step: 0.1 above it with dt 0.02
        // allows -5, so a dive at -10 is halved.
        const float low = SolidMap::lowestOf(object());
        // A dive over a house ends on its roof.
        if (const std::optional<float> roof = solids_.roofUnder(*own); roof && dt > 0 && low >= *roof - kOnRoof)
            velocity.y = std::max(velocity.y, (*roof - low) / dt);
        // Roofs no higher than this are left out, or a body standing on one would be pushed off
        // sideways.
        velocity = solids_.clear(*own, velocity, dt, low + kOnRoof);
    }
    body->velocity = velocity;
    // With no direction given the last heading is kept.
    if (flat.length() > 1e-3f)
        object().transform().setRotation(Quaternion::euler({0, Controls::heading({flat.x, 0, flat.y}), 0}));
}

void FlyingController::onDisable() {
    if (PhysicsBody* own = object().getComponent<PhysicsBody>()) own->velocity = {};
}

void FlyingController::describe(TypeBuilder<FlyingController>& t) {
    using F = FlyingController;
    t.field("flySpeed", &F::flySpeed)
        .field("climbSpeed", &F::climbSpeed)
        .field("minimumHeight", &F::minimumHeight)
        .field("controlPanel", &F::controlPanel);
}

}  // namespace yt
