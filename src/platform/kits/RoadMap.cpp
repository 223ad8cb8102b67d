/*
 * Reads roads out of the scene's Looks into flat line segments, then answers whether a place lies
 * on one. The map is a copy taken when it is built, so a road moved afterwards stays where it was
 * read.
 */
#include "platform/kits/RoadMap.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Look.h"

namespace yt {

float Road::distanceTo(Vector2 p) const {
    const Vector2 d = p - start;
    // The clamp measures from the nearer end once `p` is past it, which rounds the ends. For a
    // road of length 10 along +z from the origin, (3, 14) gives 10 here and a distance of 5.
    const float along = std::clamp(d.x * direction.x + d.y * direction.y, 0.0f, length);
    return (d - direction * along).length();
}

std::optional<Road> RoadMap::roadOf(const SceneObject& object) {
    const Look* look = object.getComponent<Look>();
    if (!look || look->shape != LookShape::Road) return std::nullopt;
    Vector3 f = object.transform().forward();
    f.y = 0;
    if (f.sqrMagnitude() < 1e-6f) return std::nullopt;  // pointing straight up: no heading on the ground
    f = f.normalized();
    const Vector3 at = object.transform().position();
    return Road{{at.x, at.z}, {f.x, f.z}, look->size.x, look->size.y};
}

RoadMap RoadMap::of(Engine& engine) {
    std::vector<Road> roads;
    engine.forEachLiveObject([&](SceneObject& o) {
        if (std::optional<Road> r = roadOf(o)) roads.push_back(*r);
    });
    return RoadMap(std::move(roads));
}

bool RoadMap::onRoad(Vector3 at) const {
    if (roads_.empty()) return true;
    const Vector2 p{at.x, at.z};
    // A road 8 wide counts up to 4.5 from its centre line.
    return std::any_of(roads_.begin(), roads_.end(),
                       [&](const Road& r) { return r.distanceTo(p) <= r.width / 2 + kEdge; });
}

}  // namespace yt
