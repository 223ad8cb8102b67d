/*
 * Turns the shared flying input into a velocity and a facing at each physics step, with no easing
 * from one step to the next.
 */
#include "platform/kits/FlyingController.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/Controls.h"
#include "platform/physics/PhysicsBody.h"

namespace yt {

void FlyingController::fixedUpdate() {
    PhysicsBody* body = Controls::driven(object(), controlPanel);
    if (!body) {
        // Cleared at each step without input, so the flyer does not drift on at its last velocity.
        if (PhysicsBody* own = object().getComponent<PhysicsBody>()) own->velocity = {};
        return;
    }
    const ControlInput& in = ControlInput::of(engine());
    Vector2 flat = in.fly;
    // Only a push longer than 1 is cut: (1, 1) becomes about (0.71, 0.71), while half a push still
    // flies at half speed.
    if (flat.length() > 1) flat = flat * (1 / flat.length());
    float climb = std::clamp(in.lift, -1.0f, 1.0f) * climbSpeed;
    // Never into the ground.
    if (object().transform().position().y <= minimumHeight && climb < 0) climb = 0;
    body->velocity = {flat.x * flySpeed, climb, flat.y * flySpeed};
    // Without a push the facing stays as it was; a zero direction would turn the flyer to heading
    // 0.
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
