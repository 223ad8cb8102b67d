#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "render/ChaseCamera.h"

namespace yt::render {
namespace {

// Where a world point lands on the screen, from -1 to 1 each way (y up).
glm::vec2 onScreen(const CameraView& v, glm::vec3 p) {
    const glm::vec4 c = v.viewProjection * glm::vec4(p, 1);
    return {c.x / c.w, c.y / c.w};
}

TEST(ChaseCamera, TheRigFollowsWhatIsFollowed) {
    const struct {
        const char* what;
        float radius, height;
        ChaseCamera::Rig rig;
    } cases[] = {
        {"Santa on foot", 0.6f, 0, ChaseCamera::kOnFoot},
        {"a sledge with its team", 4.3f, 0, ChaseCamera::kVehicle},
        {"the truck", 3.2f, 0.5f, ChaseCamera::kVehicle},
        {"the flying sleigh over the roofs", 5, 80, ChaseCamera::kFlying},
    };
    for (const auto& c : cases) {
        ChaseTarget t;
        t.radius = c.radius;
        t.position = {0, c.height, 0};
        EXPECT_EQ(ChaseCamera::rigFor(t).behind, c.rig.behind) << c.what;
        EXPECT_EQ(ChaseCamera::rigFor(t).above, c.rig.above) << c.what;
    }
}

TEST(ChaseCamera, ItSitsBehindAndAboveAndLooksAFewDegreesDown) {
    ChaseTarget t;
    t.position = {100, 0, 50};
    t.forward = glm::normalize(glm::vec3(1, 0, 1));
    t.radius = 4;
    const CameraView v = ChaseCamera::view(t, 16.0f / 9.0f);
    const glm::vec3 back = v.eye - t.position;
    EXPECT_NEAR(back.y, ChaseCamera::kVehicle.above, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec2(back.x, back.z)), ChaseCamera::kVehicle.behind, 1e-3f);
    EXPECT_LT(glm::dot(glm::vec3(back.x, 0, back.z), t.forward), -7.9f);  // behind it
    const glm::vec3 look = glm::normalize(v.target - v.eye);
    const float down = glm::degrees(std::asin(-look.y));
    EXPECT_GT(down, 6);
    EXPECT_LT(down, 14);
    // The vehicle in the middle across, in the lower half; what is ahead of it higher up.
    const glm::vec2 s = onScreen(v, t.position);
    EXPECT_NEAR(s.x, 0, 1e-3f);
    EXPECT_LT(s.y, 0);
    EXPECT_GT(s.y, -0.7f);
    EXPECT_GT(onScreen(v, t.position + t.forward * 30.0f).y, s.y);
}

TEST(ChaseCamera, ItLooksFromWhereTheGamesFollowCameraIs) {
    // The follow camera lags to the right of the heading in a turn: the view does too.
    ChaseTarget t;
    t.forward = {0, 0, 1};
    t.radius = 4;
    t.followCamera = glm::vec3(6, 5, -6);
    const CameraView v = ChaseCamera::view(t, 1);
    EXPECT_GT(v.eye.x, 5);
    EXPECT_LT(v.eye.z, -5);
}

TEST(CameraView, ItSeesWhatIsAheadAndNotWhatIsBehindOrTooFar) {
    CameraView v;
    v.eye = {0, 2, 0};
    v.target = {0, 2, 10};
    v.update();
    EXPECT_TRUE(v.seesSphere({0, 2, 20}, 1));
    EXPECT_TRUE(v.seesSphere({0, 2, -1.5f}, 2));  // reaching past the eye
    EXPECT_FALSE(v.seesSphere({0, 2, -20}, 1));
    EXPECT_FALSE(v.seesSphere({0, 2, v.farPlane + 10}, 1));
    EXPECT_FALSE(v.seesSphere({200, 2, 20}, 1));
    // The game's x is to the right: a point to the right lands right of the middle.
    const glm::vec4 c = v.viewProjection * glm::vec4(3, 2, 10, 1);
    EXPECT_GT(c.x / c.w, 0.1f);
}

}  // namespace
}  // namespace yt::render
