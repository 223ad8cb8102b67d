/*
 * Each fixed step turns the shared walk input into a velocity for the driven body, limited by the
 * solids. Without a driven body or input it writes zero, as the last velocity would otherwise stay
 * set.
 */
#include "platform/kits/WalkingController.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/Controls.h"
#include "platform/physics/PhysicsBody.h"

namespace yt {

void WalkingController::fixedUpdate() {
    PhysicsBody* body = Controls::driven(object(), controlPanel);
    if (!body) {
        if (PhysicsBody* own = object().getComponent<PhysicsBody>()) own->velocity = {};
        return;
    }
    const Vector2 in = ControlInput::of(engine()).walk;
    // A stick in the corner has length 1.41; the cap keeps diagonals at walkSpeed, while a half
    // push still gives half speed.
    const float length = std::min(in.length(), 1.0f);
    if (length < 1e-3f) {
        body->velocity = {};
        return;
    }
    const Vector3 direction{in.x / in.length(), 0, in.y / in.length()};
    if (!solidsRead_) {
        solids_ = SolidMap::of(engine());
        solidsRead_ = true;
    }
    Vector3 velocity = direction * (walkSpeed * length);
    if (const std::optional<Footprint> feet = SolidMap::bodyOf(object()))
        velocity = solids_.clear(*feet, velocity, static_cast<float>(engine().time().deltaTime()));
    body->velocity = velocity;
    // Faces the way asked for, not the cleared velocity, so sliding along a wall does not turn
    // him.
    object().transform().setRotation(Quaternion::euler({0, Controls::heading(direction), 0}));
}

void WalkingController::onDisable() {
    if (PhysicsBody* own = object().getComponent<PhysicsBody>()) own->velocity = {};
}

void WalkingController::describe(TypeBuilder<WalkingController>& t) {
    t.field("walkSpeed", &WalkingController::walkSpeed).field("controlPanel", &WalkingController::controlPanel);
}

}  // namespace yt
