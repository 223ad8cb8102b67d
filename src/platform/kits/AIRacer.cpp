#include "platform/kits/AIRacer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/kits/Controls.h"
#include "platform/physics/PhysicsBody.h"

namespace yt {

namespace {
constexpr float kHeadOn = 0.3f;  // a wall that leaves less than this share of the pace is met head on
}  // namespace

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
    Vector3 velocity = toPoint * (pace / distance);
    if (std::optional<Footprint> own = SolidMap::bodyOf(object())) {
        // As a square as long as the body, unturned: turning at a wall then
        // swings no end of it into the wall.
        const float reach = std::max(own->half.x, own->half.y);
        own->axis = {1, 0};
        own->half = {reach, reach};
        if (!solidsRead_) {
            solids_ = SolidMap::of(engine());
            solidsRead_ = true;
        }
        const Vector3 cleared = solids_.clear(*own, velocity, step);
        Vector3 taken = velocity - cleared;
        taken.y = 0;
        if (taken.magnitude() < 1e-4f) {
            rounding_ = 0;  // nothing in the way
        } else if (rounding_ != 0 || cleared.magnitude() < pace * kHeadOn) {
            // Head on into a wall: round it, along its walls, on the side
            // first chosen (the waypoint's), until the way is open again.
            const Vector3 in = taken.normalized();
            const Vector3 along{-in.z, 0, in.x};
            if (rounding_ == 0) rounding_ = Vector3::dot(along, toPoint) < 0 ? -1 : 1;
            velocity = solids_.clear(*own, along * (pace * static_cast<float>(rounding_)) + Vector3{0, velocity.y, 0}, step);
        } else {
            velocity = cleared;
        }
    }
    body->velocity = velocity;
    const Vector3 facing = Vector3{velocity.x, 0, velocity.z}.sqrMagnitude() > 1e-6f ? velocity : toPoint;
    object().transform().setRotation(Quaternion::euler({0, Controls::heading(facing), 0}));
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
