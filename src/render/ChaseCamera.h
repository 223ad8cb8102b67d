// ChaseCamera: the view behind and above what the player moves, worked out
// from the followed object alone (the scene is only read). The direction it
// looks from is the game's own follow camera's (which lags behind turns), else
// the object's back; the distance depends on what is followed: close on foot,
// further behind a vehicle (and higher behind a tall one, the truck, so its
// roof does not hide the road ahead), further and higher when flying. Its field of
// view widens a little with speed, and it pulls in closer when a house or
// a tree stands between it and what it follows. On a screen taller than wide
// it sees wider and from further back, so the vehicle keeps room either side.
#pragma once

#include <cmath>
#include <optional>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/CameraView.h"

namespace yt::render {

struct ChaseTarget {
    glm::vec3 position{0};
    glm::vec3 forward{0, 0, 1};
    std::optional<glm::vec3> followCamera;  // where the game's follow camera is, if there is one
    float radius = 1;                       // of the followed model's bounds
    float rear = 0;                         // how far those bounds reach behind its position
    float top = 0;                          // how high those bounds reach above its position
    float speed = 0;                        // over the ground, units a second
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
    struct Rig {
        float behind, above;
    };
    static constexpr Rig kOnFoot{5, 2.5f};
    static constexpr Rig kVehicle{8, 3.5f};
    static constexpr Rig kTallVehicle{9.5f, 5.5f};
    static constexpr Rig kFlying{10, 4};
    static constexpr float kTall = 2.75f;  // metres: a vehicle whose roof is higher is tall
    static constexpr float kFlyingAbove = 15;  // above the ground, a followed object is flying

    static constexpr float kFovStill = 62, kFovFast = 70;  // degrees, standing and at top speed
    static constexpr float kTopSpeed = 28;
    static constexpr float kNearest = 2.5f;  // metres: never pulled in closer than this
    static constexpr float kPortraitWidening = 10;    // degrees more of view at 9:16
    static constexpr float kPortraitStepBack = 0.35f;  // how much further behind and above at 9:16
    static constexpr float kClearOfRear = 1.5f;  // metres: nor closer than this to the followed's rear

    static Rig rigFor(const ChaseTarget& target);
    static CameraView view(const ChaseTarget& target, float aspect, std::span<const Obstacle> obstacles = {});
    // How far from `from` towards `to` the segment gets before it enters an
    // obstacle (below its height); the whole length when it enters none.
    static float clearance(glm::vec3 from, glm::vec3 to, std::span<const Obstacle> obstacles);
};

}  // namespace yt::render
