/*
 * Converts between the engine's floating-point position and rotation and the whole numbers a ghost
 * pose holds. of() rounds once, and position() and rotation() divide by the same 100.
 */
#include "game/ghost/GhostTrack.h"

#include <cmath>

namespace yt {

namespace {
// Rounds to the nearest unit, halves away from zero: 1.236 gives 124, where a plain cast would
// give 123.
std::int32_t quantise(float v, float unitsPerOne) {
    return static_cast<std::int32_t>(std::lround(static_cast<double>(v) * static_cast<double>(unitsPerOne)));
}
}  // namespace

GhostPose GhostPose::of(Vector3 position, Quaternion rotation) {
    const Vector3 e = rotation.eulerAngles();
    return {.x = quantise(position.x, 100), .y = quantise(position.y, 100), .z = quantise(position.z, 100),
            .ax = quantise(e.x, 100), .ay = quantise(e.y, 100), .az = quantise(e.z, 100)};
}

Vector3 GhostPose::position() const {
    return {static_cast<float>(x) / 100.0f, static_cast<float>(y) / 100.0f, static_cast<float>(z) / 100.0f};
}

Quaternion GhostPose::rotation() const {
    return Quaternion::euler({static_cast<float>(ax) / 100.0f, static_cast<float>(ay) / 100.0f,
                              static_cast<float>(az) / 100.0f});
}

}  // namespace yt
