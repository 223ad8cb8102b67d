// GhostTrack: one run of a level as the ghost replays it: the vehicle's pose
// at each fixed physics step from the level's start to the delivery, and the
// length of a step. Poses are kept as they are stored (centimetres and
// hundredths of a degree), so a track replays the same whether it was just
// recorded or read back from its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace yt {

struct GhostPose {
    // Position in centimetres; Euler angles (z, x, y as Quaternion::euler
    // takes them) in hundredths of a degree.
    std::int32_t x = 0, y = 0, z = 0;
    std::int32_t ax = 0, ay = 0, az = 0;

    static GhostPose of(Vector3 position, Quaternion rotation);
    Vector3 position() const;
    Quaternion rotation() const;
    bool operator==(const GhostPose&) const = default;
};

struct GhostTrack {
    // A recording stops growing here: a level's timer gives at most three
    // minutes, and a file claiming more is refused.
    static constexpr std::size_t kMostPoses = 20 * 60 * 100;  // twenty minutes of 100 steps a second

    std::int32_t stepMicros = 20000;  // the fixed step it was recorded with
    std::vector<GhostPose> poses;

    // Seconds from the first pose to the delivery (one step a pose).
    double seconds() const { return static_cast<double>(poses.size()) * stepSeconds(); }
    double stepSeconds() const { return static_cast<double>(stepMicros) / 1e6; }
    bool operator==(const GhostTrack&) const = default;
};

}  // namespace yt
