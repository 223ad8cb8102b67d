// GhostGap: how far the player is behind the ghost, in seconds: the time the
// player took to reach where he is, against the time the ghost took to reach
// the nearest point of its line. The nearest point is looked for from the
// last one found to kLookAhead steps ahead of it (17 s at the gameplay
// scene's step), never behind, so a line that crosses itself or passes the
// same place twice is followed along, not jumped back across. A player who
// backs up stays matched where he was, falling behind as the clock runs, as
// he does.
#pragma once

#include <cstddef>

#include "game/ghost/GhostTrack.h"
#include "platform/math/Vector3.h"

namespace yt {

class GhostGap {
public:
    explicit GhostGap(const GhostTrack& track) : track_(track) {}

    // Seconds behind the ghost (below zero: ahead) of the player at
    // `position`, `step` fixed steps into his run.
    double at(std::size_t step, Vector3 position);

private:
    static constexpr std::size_t kLookAhead = 500;

    const GhostTrack& track_;
    std::size_t matched_ = 0;
};

}  // namespace yt
