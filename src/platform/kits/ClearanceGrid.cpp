#include "platform/kits/ClearanceGrid.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace yt {

namespace {
float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}
}  // namespace

glm::ivec2 ClearanceGrid::cellOf(glm::vec2 p) const {
    // Far-off ground is clamped to the outermost cells, which stay correct (only fuller).
    const auto index = [&](float v) { return static_cast<int>(std::clamp(std::floor(v / cellSize_), -1e6f, 1e6f)); };
    return {index(p.x), index(p.y)};
}

void ClearanceGrid::add(Entry entry, glm::vec2 a, glm::vec2 b, float reach) {
    const float out = reach + kSlack;
    const glm::ivec2 lo = cellOf(glm::min(a, b) - out), hi = cellOf(glm::max(a, b) + out);
    // A cell is reached when the kept ground comes within its half diagonal of its centre.
    const float halfDiagonal = cellSize_ * 0.70711f;
    for (int x = lo.x; x <= hi.x; ++x)
        for (int z = lo.y; z <= hi.y; ++z) {
            const glm::vec2 centre((static_cast<float>(x) + 0.5f) * cellSize_, (static_cast<float>(z) + 0.5f) * cellSize_);
            if (distanceToSegment(centre, a, b) <= out + halfDiagonal) cells_[key(x, z)].push_back(entry);
        }
}

}  // namespace yt
