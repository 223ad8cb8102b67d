// ChaseCamera: the view behind and above what the player moves, worked out
// from the followed object alone (the scene is only read). The direction it
// looks from is the game's own follow camera's (which lags behind turns), else
// the object's back; how far behind, how high, where it looks and its field
// of view are the followed object's rig (scene data: ChaseRig). Its field of
// view widens with speed, and it pulls in closer when a house or a tree
// stands between it and what it follows. On a screen taller than wide it sees
// wider and from further back, so the vehicle keeps room either side.
#pragma once

#include <cmath>
#include <optional>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/ui/CameraRig.h"
#include "render/CameraView.h"

namespace yt::render {

struct ChaseTarget {
    glm::vec3 position{0};
    glm::vec3 forward{0, 0, 1};
    std::optional<glm::vec3> followCamera;  // where the game's follow camera is, if there is one
    float rear = 0;                         // how far those bounds reach behind its position
    float speed = 0;                        // over the ground, units a second
    CameraRig rig;                          // the followed object's
};

// Something the camera must not be inside or look through: an upright box
// on the ground (a house, a tree), turned about the up axis.
struct Obstacle {
    glm::vec2 centre;  // x, z
    glm::vec2 across;  // unit: the box's own x on the ground; its z is square to it
    glm::vec2 half;    // half its width (along `across`) and depth
    float height;

    // Whether the ground point `p` (x, z) is within the box's footprint.
    bool holds(glm::vec2 p) const {
        const glm::vec2 f = p - centre;
        return std::abs(f.x * across.x + f.y * across.y) <= half.x && std::abs(f.y * across.x - f.x * across.y) <= half.y;
    }
};

class ChaseCamera {
public:
    static constexpr float kPortraitWidening = 10;    // degrees more of view at 9:16
    static constexpr float kPortraitStepBack = 0.35f;  // how much further behind and above at 9:16
    static constexpr float kClearOfRear = 1.5f;  // metres: nor closer than this to the followed's rear

    static CameraView view(const ChaseTarget& target, float aspect, std::span<const Obstacle> obstacles = {});
    // How far from `from` towards `to` the segment gets before it enters an
    // obstacle (below its height); the whole length when it enters none.
    static float clearance(glm::vec3 from, glm::vec3 to, std::span<const Obstacle> obstacles);
};

}  // namespace yt::render
