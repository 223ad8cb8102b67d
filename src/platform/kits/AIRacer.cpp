#include "platform/kits/AIRacer.h"

#include "platform/core/Engine.h"
#include "platform/kits/Controls.h"
#include "platform/physics/PhysicsBody.h"

namespace yt {

void AIRacer::fixedUpdate() {
    PhysicsBody* body = object().getComponent<PhysicsBody>();
    if (!body) return;
    body->velocity = {};
    if (finished_ || body->isKinematic) return;
    // Passed waypoints and unset ones are skipped; the last one, the finish, is
    // driven onto rather than passed.
    while (static_cast<std::size_t>(current) < route.size()) {
        const SceneObject* point = route[static_cast<std::size_t>(current)].get();
        const bool last = static_cast<std::size_t>(current) + 1 == route.size();
        const float reach = last ? 1e-3f : radius;
        if (point && (point->transform().position() - object().transform().position()).magnitude() >= reach) break;
        ++current;
    }
    if (current < 0 || static_cast<std::size_t>(current) >= route.size()) {
        finished_ = true;
        return;
    }
    Vector3 toPoint = route[static_cast<std::size_t>(current)]->transform().position() - object().transform().position();
    const float distance = toPoint.magnitude();
    const auto step = static_cast<float>(engine().time().deltaTime());
    // The last stretch is cut so it stops on the point rather than passing it.
    const float pace = distance < speed * step ? distance / step : speed;
    body->velocity = toPoint * (pace / distance);
    object().transform().setRotation(Quaternion::euler({0, Controls::heading(toPoint), 0}));
}

void AIRacer::onDisable() {
    if (PhysicsBody* body = object().getComponent<PhysicsBody>()) body->velocity = {};
}

void AIRacer::describe(TypeBuilder<AIRacer>& t) {
    t.field("route", &AIRacer::route)
        .field("speed", &AIRacer::speed)
        .field("radius", &AIRacer::radius)
        .field("current", &AIRacer::current);
}

}  // namespace yt
