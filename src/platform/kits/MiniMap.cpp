/*
 * Keeps the map camera over its target and works out where a goal's mark goes on the map.
 */
#include "platform/kits/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace yt {

void MiniMap::update() {
    const SceneObject* followed = target.get();
    if (!followed) return;
    const Vector3 at = followed->transform().position();
    // Only the place is set, so the camera keeps its own rotation.
    object().transform().setPosition({at.x, at.y + height, at.z});
}

MiniMap::Mark MiniMap::markOf(Vector2 offset, Vector2 halfSize, float inset) {
    // An inset larger than the map leaves 0, not a negative reach that would flip the mark.
    const float hx = std::max(halfSize.x - inset, 0.0f), hy = std::max(halfSize.y - inset, 0.0f);
    if (std::abs(offset.x) <= hx && std::abs(offset.y) <= hy) return {offset, false};
    // Shrink the offset until it meets the nearer of the two edges it heads for.
    const float kx = offset.x != 0 ? hx / std::abs(offset.x) : 1e30f;
    // With a reach of 9 each way and an offset of (18, 9), kx is 0.5 and ky is 1, so the mark
    // lands at (9, 4.5).
    const float ky = offset.y != 0 ? hy / std::abs(offset.y) : 1e30f;
    return {offset * std::min(kx, ky), true};
}

void MiniMap::describe(TypeBuilder<MiniMap>& t) {
    t.field("target", &MiniMap::target).field("height", &MiniMap::height);
}

}  // namespace yt
