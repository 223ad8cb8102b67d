#include "game/ghost/GhostGap.h"

#include <algorithm>

namespace yt {

double GhostGap::at(std::size_t step, Vector3 position) {
    const std::vector<GhostPose>& poses = track_.poses;
    if (poses.empty()) return 0;
    const GhostPose here = GhostPose::of(position, Quaternion::identity());
    const std::size_t first = std::min(matched_, poses.size() - 1);
    const std::size_t last = std::min(poses.size() - 1, matched_ + kLookAhead);
    const auto distance = [](std::size_t a, std::size_t b) { return a > b ? a - b : b - a; };
    std::size_t best = first;
    double bestSquared = -1;
    for (std::size_t i = first; i <= last; ++i) {
        const double dx = poses[i].x - here.x, dy = poses[i].y - here.y, dz = poses[i].z - here.z;
        const double d = dx * dx + dy * dy + dz * dz;
        // Where the ghost stood still (the start, a cut-scene) every pose of
        // the stretch is as near: the one nearest the player's own step says
        // that both stood there as long.
        if (bestSquared < 0 || d < bestSquared || (d == bestSquared && distance(i, step) < distance(best, step))) {
            best = i;
            bestSquared = d;
        }
    }
    matched_ = best;
    return (static_cast<double>(step) - static_cast<double>(best)) * track_.stepSeconds();
}

}  // namespace yt
