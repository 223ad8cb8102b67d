#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "render/ChaseCamera.h"
#include "render/CutSceneCamera.h"

namespace yt::render {
namespace {

// Where a world point lands on the screen, from -1 to 1 each way (y up).
glm::vec2 onScreen(const CameraView& v, glm::vec3 p) {
    const glm::vec4 c = v.viewProjection * glm::vec4(p, 1);
    return {c.x / c.w, c.y / c.w};
}

TEST(ChaseCamera, TheFollowedObjectsRigSaysWhereTheCameraRidesAndWhereItLooks) {
    const struct {
        const char* what;
        CameraRig rig;
        float height;
        float downAtLeast, downAtMost;  // degrees below level the camera looks
    } cases[] = {
        {"Santa on foot", {.distance = 5, .height = 2.5f, .lookAhead = 3.75f, .lookHeight = 0.875f}, 0, 6, 14},
        {"a sledge (the defaults)", {}, 0, 6, 14},
        {"the truck, higher", {.distance = 9.5f, .height = 5.5f, .lookAhead = 7.125f, .lookHeight = 1.925f}, 0, 12, 20},
        {"the flying sleigh, looking down past it", {.distance = 10, .height = 4, .lookAhead = 12, .lookHeight = -4}, 80, 15, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChaseTarget t;
        t.position = {30, c.height, -20};
        t.forward = {0, 0, 1};
        t.rig = c.rig;
        const CameraView v = ChaseCamera::view(t, 16.0f / 9.0f);
        EXPECT_NEAR(v.eye.z, t.position.z - c.rig.distance, 1e-4f);
        EXPECT_NEAR(v.eye.y, t.position.y + c.rig.height, 1e-4f);
        EXPECT_NEAR(v.target.z, t.position.z + c.rig.lookAhead, 1e-4f);
        EXPECT_NEAR(v.target.y, t.position.y + c.rig.lookHeight, 1e-4f);
        const glm::vec3 look = glm::normalize(v.target - v.eye);
        const float down = glm::degrees(std::asin(-look.y));
        EXPECT_GT(down, c.downAtLeast);
        EXPECT_LT(down, c.downAtMost);
    }
}

TEST(ChaseCamera, ARigThatDoesNotPullInStaysBehindAHouseInTheWay) {
    ChaseTarget t;
    t.forward = {0, 0, 1};
    const Obstacle house{{0, -6}, {1, 0}, {4, 1}, 7};
    const float pulled = ChaseCamera::view(t, 1, {&house, 1}).eye.z;
    EXPECT_GT(pulled, -5) << "short of the house";
    t.rig.pullIn = false;
    EXPECT_NEAR(ChaseCamera::view(t, 1, {&house, 1}).eye.z, -t.rig.distance, 1e-4f);
}

TEST(ChaseCamera, ItSitsBehindAndAboveAndLooksAFewDegreesDown) {
    ChaseTarget t;
    t.position = {100, 0, 50};
    t.forward = glm::normalize(glm::vec3(1, 0, 1));
    const CameraView v = ChaseCamera::view(t, 16.0f / 9.0f);
    const glm::vec3 back = v.eye - t.position;
    EXPECT_NEAR(back.y, CameraRig{}.height, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec2(back.x, back.z)), CameraRig{}.distance, 1e-3f);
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

TEST(ChaseCamera, TheFieldOfViewWidensWithSpeedWithinItsRange) {
    const struct {
        float speed, fov;
    } cases[] = {{0, CameraRig{}.fovAtRest}, {14, (CameraRig{}.fovAtRest + CameraRig{}.fovAtSpeed) / 2},
                 {CameraRig{}.fullSpeed, CameraRig{}.fovAtSpeed}, {60, CameraRig{}.fovAtSpeed}};
    for (const auto& c : cases) {
        ChaseTarget t;
        t.speed = c.speed;
        EXPECT_NEAR(ChaseCamera::view(t, 1).fovY, c.fov, 1e-3f) << "at " << c.speed;
    }
}

TEST(ChaseCamera, OnATallScreenItSeesWiderFromFurtherBackSoTheVehicleKeepsRoomEitherSide) {
    ChaseTarget t;
    t.position = {20, 0, -40};
    t.forward = glm::normalize(glm::vec3(-1, 0, 2));
    const glm::vec3 right = glm::cross(t.forward, glm::vec3(0, 1, 0));
    const struct {
        float aspect, wider, further, widthAtMost;  // the sledge's share of the screen's width
    } cases[] = {{16.0f / 9.0f, 0, 1, 0.25f},
                 {1, 0, 1, 0.3f},
                 {9.0f / 16.0f, ChaseCamera::kPortraitWidening, 1 + ChaseCamera::kPortraitStepBack, 0.25f},
                 {9.0f / 19.5f, ChaseCamera::kPortraitWidening, 1 + ChaseCamera::kPortraitStepBack, 0.25f}};
    for (const auto& c : cases) {
        const CameraView v = ChaseCamera::view(t, c.aspect);
        EXPECT_NEAR(v.fovY, CameraRig{}.fovAtRest + c.wider, 1e-3f) << c.aspect;
        const glm::vec3 back = v.eye - t.position;
        EXPECT_NEAR(glm::length(glm::vec2(back.x, back.z)), CameraRig{}.distance * c.further, 1e-3f) << c.aspect;
        EXPECT_NEAR(back.y, CameraRig{}.height * c.further, 1e-3f) << c.aspect;
        // A sledge two metres wide, in the middle across, in the lower half.
        const glm::vec2 l = onScreen(v, t.position - right), r = onScreen(v, t.position + right);
        EXPECT_LT((r.x - l.x) / 2, c.widthAtMost) << c.aspect;
        EXPECT_NEAR((l.x + r.x) / 2, 0, 1e-3f) << c.aspect;
        EXPECT_LT(onScreen(v, t.position).y, 0) << c.aspect;
        EXPECT_GT(onScreen(v, t.position).y, -0.7f) << c.aspect;
    }
}

// A house 7 wide and 6 deep, square to the axes, standing 7 high.
Obstacle houseAt(float x, float z) { return {{x, z}, {1, 0}, {3.5f, 3}, 7}; }

TEST(ChaseCamera, ALineIsClearUntilItEntersAHouseBelowItsRoof) {
    const Obstacle house[] = {houseAt(0, -10)};
    const struct {
        const char* what;
        glm::vec3 from, to;
        float clear;
    } cases[] = {
        {"straight into its front wall", {0, 1, 0}, {0, 1, -20}, 7},
        {"past its side", {5, 1, 0}, {5, 1, -20}, 20},
        {"over its roof", {0, 9, 0}, {0, 9, -20}, 20},
        {"stopping short of it", {0, 1, 0}, {0, 1, -5}, 5},
        {"from inside it", {0, 1, -10}, {0, 1, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ChaseCamera::clearance(c.from, c.to, house), c.clear, 1e-3f) << c.what;
    // Turned a quarter, it is 7 deep along z: the wall is a metre nearer.
    const Obstacle turned[] = {{{0, -10}, {0, 1}, {3.5f, 3}, 7}};
    EXPECT_NEAR(ChaseCamera::clearance({0, 1, 0}, {0, 1, -20}, turned), 6.5f, 1e-3f);
}

TEST(ChaseCamera, AHouseBehindTheVehicleBringsTheCameraInShortOfIt) {
    ChaseTarget t;
    t.forward = {0, 0, 1};
    const CameraView open = ChaseCamera::view(t, 1);
    const Obstacle behind[] = {houseAt(0, -9)};  // its front wall 6 m behind the vehicle
    const CameraView in = ChaseCamera::view(t, 1, behind);
    EXPECT_GT(in.eye.z, -6);  // short of the wall, nearer than the open rig...
    EXPECT_GE(glm::length(in.eye - t.position), CameraRig{}.nearest - 1e-3f);  // ...never too near
    EXPECT_GE(ChaseCamera::clearance(t.position + glm::vec3(0, 1.2f, 0), in.eye, behind),
              glm::length(in.eye - t.position - glm::vec3(0, 1.2f, 0)) - 1e-3f);
    const Obstacle aside[] = {houseAt(20, -9)};
    EXPECT_EQ(ChaseCamera::view(t, 1, aside).eye, open.eye);
}

TEST(ChaseCamera, OverATallVehiclesRoofItSeesTheRoadCloseAheadOfIt) {
    // The truck: 2.9 m high, its back 3.2 m behind its position. The line of
    // sight over the back edge of its roof meets the ground this far ahead.
    // Each with its rig as the gameplay scene sets it: the truck's rides higher.
    const struct {
        const char* what;
        float top;
        CameraRig rig;
    } cases[] = {{"the sledge", 2.53f, {}},
                 {"the truck", 2.92f, {.distance = 9.5f, .height = 5.5f, .lookAhead = 7.125f, .lookHeight = 1.925f}}};
    for (const auto& c : cases) {
        ChaseTarget t;
        t.forward = {0, 0, 1};
        t.rear = 3.2f;
        t.rig = c.rig;
        const CameraView v = ChaseCamera::view(t, 16.0f / 9.0f);
        const glm::vec3 edge(0, c.top, -t.rear);
        const glm::vec3 d = edge - v.eye;
        ASSERT_LT(d.y, 0) << c.what << ": the camera is above the roof";
        const float ahead = v.eye.z + d.z * (v.eye.y / -d.y);
        EXPECT_LT(ahead, 12) << c.what << ": the road hidden that far ahead";
    }
}

TEST(ChaseCamera, AHouseRightBehindALongVehicleNeverBringsTheCameraIntoTheVehicle) {
    const struct {
        const char* what;
        float rear;  // how far its body reaches behind its position
    } cases[] = {{"the sledge", 1.6f}, {"the truck", 3.2f}, {"a longer trailer", 5}};
    for (const auto& c : cases) {
        ChaseTarget t;
        t.forward = {0, 0, 1};
        t.rear = c.rear;
        const Obstacle behind[] = {houseAt(0, -c.rear - 4)};  // its front wall a metre behind the body
        const CameraView in = ChaseCamera::view(t, 1, behind);
        EXPECT_LT(in.eye.z, -c.rear - 1) << c.what << ": inside or against its own back";
        EXPECT_GT(in.eye.z, -CameraRig{}.distance) << c.what << ": not pulled in at all";
    }
}

TEST(CutSceneCamera, ShotsLastThreeSecondsMoveSmoothlyAndCutToTheNext) {
    for (const ShotKind kind : {ShotKind::Route, ShotKind::Orbit, ShotKind::Walker}) {
        ShotScene s;
        s.kind = kind;
        s.subject = {10, 0, 20};
        s.route = {{10, 0, 20}, {10, 0, 180}, {150, 0, 180}};
        s.towards = {14, 0, 28};
        s.hasTowards = true;
        const auto eyeAt = [&](double age) {
            s.age = age;
            return CutSceneCamera::view(s, 16.0f / 9.0f).eye;
        };
        for (double age = 0; age < 2.9; age += 0.25)  // a frame's step within a shot
            EXPECT_LT(glm::length(eyeAt(age + 1.0 / 60) - eyeAt(age)), 0.2f) << static_cast<int>(kind) << " at " << age;
        EXPECT_GT(glm::length(eyeAt(3.01) - eyeAt(2.99)), 2) << static_cast<int>(kind);  // a cut
        EXPECT_EQ(CutSceneCamera::shotAt(2.99), 0);
        EXPECT_EQ(CutSceneCamera::shotAt(3.01), 1);
    }
}

TEST(CutSceneCamera, TheSubjectIsInTheMiddleOfTheOrbitAndTheWalkerOfItsShot) {
    ShotScene s;
    s.subject = {-40, 0, 12};
    s.forward = glm::normalize(glm::vec3(1, 0, 1));
    s.towards = {-34, 0, 18};
    s.hasTowards = true;
    for (const ShotKind kind : {ShotKind::Orbit, ShotKind::Walker})
        for (const double age : {0.5, 2.5, 3.5, 5.5}) {
            s.kind = kind;
            s.age = age;
            const CameraView v = CutSceneCamera::view(s, 16.0f / 9.0f);
            const glm::vec2 at = onScreen(v, s.subject + glm::vec3(0, 1, 0));
            EXPECT_LT(std::abs(at.x), 0.75f) << static_cast<int>(kind) << " at " << age;
            EXPECT_LT(std::abs(at.y), 0.75f) << static_cast<int>(kind) << " at " << age;
            EXPECT_GT(glm::length(v.eye - s.subject), 3) << static_cast<int>(kind) << " at " << age;
        }
}

TEST(CutSceneCamera, OnATallScreenTheShotsStillHoldWhatTheyFrameSideBySide) {
    // A start line of three sledges across the road, and Santa on his way
    // to a door a few metres off: in the picture on a phone held upright too.
    ShotScene start;
    start.kind = ShotKind::Route;
    start.route = {{0, 0, 0}, {0, 0, 150}, {120, 0, 220}};
    start.subject = start.route.front();
    ShotScene walk;
    walk.kind = ShotKind::Walker;
    walk.subject = {0, 0, 0};
    walk.towards = {4, 0, 2};
    walk.hasTowards = true;
    for (const float aspect : {16.0f / 9.0f, 1.0f, 9.0f / 16.0f}) {
        for (const double age : {0.2, 1.5}) {  // the first shot, on the line before it rises down the road
            start.age = age;
            const CameraView line = CutSceneCamera::view(start, aspect);
            for (const float across : {-3.4f, 0.0f, 3.4f}) {
                const glm::vec2 at = onScreen(line, {across, 0.5f, 0});
                EXPECT_LT(std::abs(at.x), 0.95f) << "a sledge at " << across << ", aspect " << aspect << " at " << age;
                EXPECT_LT(std::abs(at.y), 0.95f) << "a sledge at " << across << ", aspect " << aspect << " at " << age;
            }
        }
        // Santa coming in the first shot; over his shoulder, Santa and the door.
        const struct {
            double age;
            bool door;
        } shots[] = {{0.2, false}, {1.5, false}, {2.8, false}, {3.2, true}, {4.5, true}, {5.8, true}};
        for (const auto& shot : shots) {
            walk.age = shot.age;
            const CameraView v = CutSceneCamera::view(walk, aspect);
            std::vector<glm::vec3> framed = {walk.subject};
            if (shot.door) framed.push_back(walk.towards);
            for (const glm::vec3 p : framed) {
                const glm::vec2 at = onScreen(v, p + glm::vec3(0, 1, 0));
                EXPECT_LT(std::abs(at.x), 0.95f) << "aspect " << aspect << " at " << shot.age;
                EXPECT_LT(std::abs(at.y), 0.95f) << "aspect " << aspect << " at " << shot.age;
            }
        }
    }
}

TEST(CutSceneCamera, AShotIsNeverTakenFromInsideAHouse) {
    ShotScene s;
    s.kind = ShotKind::Orbit;
    s.subject = {0, 0, 0};
    s.age = 0.5;
    const glm::vec3 eye = CutSceneCamera::view(s, 1).eye;
    const Obstacle round[] = {houseAt(eye.x, eye.z)};  // a house where the eye would be
    const glm::vec3 moved = CutSceneCamera::view(s, 1, round).eye;
    EXPECT_TRUE(std::abs(moved.x - eye.x) > 3.5f || std::abs(moved.z - eye.z) > 3) << moved.x << ", " << moved.z;
}

TEST(CutSceneCamera, OverTheWalkersShoulderItComesInShortOfTheVehicleHeLeftBehindHim) {
    // Santa walks straight up to a door 6 m ahead; the truck he got out of
    // stands across the way behind him, too wide to look past from either side.
    ShotScene walk;
    walk.kind = ShotKind::Walker;
    walk.subject = {0, 0, 0};
    walk.towards = {0, 0, 6};
    walk.hasTowards = true;
    walk.age = 3.5;  // over his shoulder
    const Obstacle truck[] = {{{0, -5}, {1, 0}, {4, 1.3f}, 4.4f}};
    for (const float aspect : {16.0f / 9.0f, 9.0f / 16.0f}) {
        const CameraView v = CutSceneCamera::view(walk, aspect, truck);
        const glm::vec3 santa = walk.subject + glm::vec3(0, 1, 0);
        EXPECT_GT(v.eye.z, -3.7f) << "in front of the truck at " << aspect;
        EXPECT_LT(v.eye.z, -1.5f) << "still behind Santa at " << aspect;
        EXPECT_GE(ChaseCamera::clearance(santa, v.eye, truck), glm::length(v.eye - santa) - 1e-3f) << aspect;
        for (const glm::vec3 p : {santa, walk.towards + glm::vec3(0, 1, 0)}) {
            const glm::vec2 at = onScreen(v, p);
            EXPECT_LT(std::abs(at.x), 0.95f) << aspect;
            EXPECT_LT(std::abs(at.y), 0.95f) << aspect;
        }
    }
}

TEST(CutSceneCamera, AnOpeningWithNoRouteToShowTurnsRoundItsSubject) {
    ShotScene s;
    s.subject = {0, 40, 0};  // a sleigh in the sky, no route marker near
    s.age = 1;
    s.kind = ShotKind::Orbit;
    const glm::vec3 orbit = CutSceneCamera::view(s, 1).eye;
    s.kind = ShotKind::Route;
    s.route = {s.subject};
    EXPECT_EQ(CutSceneCamera::view(s, 1).eye, orbit);
}

}  // namespace
}  // namespace yt::render
