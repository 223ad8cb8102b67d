/*
 * Holds the waypoint arithmetic without any state of its own: the caller owns the index and passes
 * it by reference. step indexes the list and follows its entries unchecked, so walkable has to
 * pass first, in the same frame.
 */
#include "game/interactions/WaypointRoute.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace yt {

bool WaypointRoute::walkable(const ObjectList& points, std::int32_t current, const char*& why) {
    if (points.empty()) {
        why = "wayPoints is empty";
        return false;
    }
    if (current < 0 || static_cast<std::size_t>(current) >= points.size()) {
        why = "current is outside wayPoints";
        return false;
    }
    for (const Ref<SceneObject>& p : points)
        if (!p) {
            why = "wayPoints has an entry that is not set";
            return false;
        }
    return true;
}

bool WaypointRoute::step(Transform& walker, const ObjectList& points, std::int32_t& current, float speed,
                         float radius, float deltaTime) {
    const auto at = [&](std::int32_t i) { return points[static_cast<std::size_t>(i)]->transform().position(); };
    bool wrapped = false;
    Vector3 position = walker.position();
    // Tested before moving, so a waypoint landed on in this call is counted in the next one, and
    // one call passes at most one waypoint. The comparison is strict: with a radius of 0 no
    // waypoint counts as reached, even when the walker stands on it.
    if ((at(current) - position).magnitude() < radius) {
        ++current;
        if (static_cast<std::size_t>(current) >= points.size()) {
            current = 0;
            wrapped = true;
        }
    }
    const Vector3 target = at(current);
    const Vector3 toTarget = target - position;
    // Speed 2 over 0.5 seconds gives a step of 1. A target 0.8 away is landed on, as 0.64 is not
    // above 1; for one 3 away, a third of the way is covered.
    const float stepLength = speed * deltaTime;
    const float distanceSquared = toTarget.sqrMagnitude();
    // Never past the waypoint: a step that would overshoot lands on it.
    if (distanceSquared == 0 || (stepLength >= 0 && distanceSquared <= stepLength * stepLength))
        position = target;
    else
        position = position + toTarget * (stepLength / std::sqrt(distanceSquared));
    walker.setPosition(position);
    walker.lookAt(target, Vector3{});
    return wrapped;
}

}  // namespace yt
