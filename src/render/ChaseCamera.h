// ChaseCamera: the view behind and above what the player moves, worked out
// from the followed object alone (the scene is only read). The direction it
// looks from is the game's own follow camera's (which lags behind turns), else
// the object's back; the distance depends on what is followed: close on foot,
// further behind a vehicle, further and higher when flying.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "render/CameraView.h"

namespace yt::render {

struct ChaseTarget {
    glm::vec3 position{0};
    glm::vec3 forward{0, 0, 1};
    std::optional<glm::vec3> followCamera;  // where the game's follow camera is, if there is one
    float radius = 1;                       // of the followed model's bounds
};

class ChaseCamera {
public:
    struct Rig {
        float behind, above;
    };
    static constexpr Rig kOnFoot{5, 2.5f};
    static constexpr Rig kVehicle{8, 3.5f};
    static constexpr Rig kFlying{10, 4};
    static constexpr float kFlyingAbove = 15;  // above the ground, a followed object is flying

    static Rig rigFor(const ChaseTarget& target);
    static CameraView view(const ChaseTarget& target, float aspect);
};

}  // namespace yt::render
