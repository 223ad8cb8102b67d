#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/kits/AIRacer.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/DrivingController.h"
#include "platform/kits/FlyingController.h"
#include "platform/kits/SolidMap.h"
#include "platform/kits/TownPlan.h"
#include "platform/kits/WalkingController.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Look.h"
#include "platform/ui/Model.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// The second value is the direction of the box's own x side on the ground. At yaw 0 it is (1, 0);
// at 90 degrees it is (0, -1), so the first half size then lies along z.
Footprint box(Vector2 center, float yawDegrees, Vector2 half) {
    const float a = yawDegrees * 3.14159265f / 180;
    return {center, {std::cos(a), -std::sin(a)}, half};
}

struct SeparationCase {
    const char* name;
    Footprint mover, solid;
    Vector2 expected;  // the move that clears it
};

// Each expected move is the overlap in the shallowest direction. The body at x 4.5 reaches back to
// 3.5, which is 0.5 inside the face at 4, so it moves 0.5 east.
TEST(Footprint, TheShortestWayOutOfAnotherBoxIsFound) {
    const Footprint wall = box({0, 0}, 0, {4, 3});
    const SeparationCase cases[] = {
        {"apart", box({10, 0}, 0, {1, 1}), wall, {0, 0}},
        {"touching counts as apart", box({5, 0}, 0, {1, 1}), wall, {0, 0}},
        {"into the east wall", box({4.5f, 0}, 0, {1, 1}), wall, {0.5f, 0}},
        {"into the south wall", box({1, -3.8f}, 0, {1, 1}), wall, {0, -0.2f}},
        // Turned by 90 degrees, the 4 by 3 box lies 3 along x and 4 along z.
        {"into a turned wall", box({3.5f, 0}, 0, {1, 1}), box({0, 0}, 90, {4, 3}), {0.5f, 0}},
    };
    for (const SeparationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 out = c.mover.separation(c.solid);
        EXPECT_NEAR(out.x, c.expected.x, 0.01f);
        EXPECT_NEAR(out.y, c.expected.y, 0.01f);
        if (out.length() > 0) {
            Footprint moved = c.mover;
            moved.center += out;
            // Compared with exactly zero, so a move that ends a hair short of the face fails,
            // while the 0.01 allowed above leaves room for a slight overshoot.
            EXPECT_EQ(moved.separation(c.solid).length(), 0) << "led out, it is clear";
        }
    }
}

struct ClearCase {
    const char* name;
    Vector3 velocity;
    Vector3 expected;
};

TEST(SolidMap, WhatGoesIntoAWallIsTakenAwayAndWhatRunsAlongItIsKept) {
    // A wall whose west face is at x = 10; a body 2 wide stands with its east side 0.5 short of it.
    const SolidMap solids({box({15, 0}, 0, {5, 20})});
    const Footprint body = box({8.5f, 0}, 0, {1, 1});
    const float step = 0.1f;
    // A gap of 0.5 and a step of 0.1 allow a speed of 5 towards the wall. A speed of 4 covers 0.4
    // and is kept; 20 would cover 2 and is cut to 5. The part along z is kept either way.
    const ClearCase cases[] = {
        {"away from it", {-10, 0, 0}, {-10, 0, 0}},
        {"short of it", {4, 0, 0}, {4, 0, 0}},
        {"head on: stops at the wall", {20, 0, 0}, {5, 0, 0}},
        {"at a slant: slides along it", {20, 0, 10}, {5, 0, 10}},
        {"along it", {0, 0, 10}, {0, 0, 10}},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 v = solids.clear(body, c.velocity, step);
        EXPECT_NEAR(v.x, c.expected.x, 0.05f);
        EXPECT_NEAR(v.z, c.expected.z, 0.05f);
    }
}

TEST(SolidMap, ABodyFoundInsideAHouseIsLedOutOfIt) {
    const SolidMap solids({box({0, 0}, 0, {4, 3})});
    const Footprint body = box({0, 2.5f}, 0, {0.5f, 0.5f});
    // With no velocity going in, the result is purely the push out. Going north takes a move of 1,
    // against 4.5 to the east or west.
    const Vector3 v = solids.clear(body, {}, 0.1f);
    Footprint moved = body;
    moved.center += Vector2{v.x, v.z} * 0.1f;
    EXPECT_EQ(moved.separation(solids.solids()[0]).length(), 0);
    EXPECT_GT(v.z, 0) << "out by the nearest wall";
}

// A road north from the origin, the town along it, and a house of the scene's own across it at z = 40.
class SolidSceneTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject* body = nullptr;
    SceneObject* house = nullptr;
    ControlInput& input = ControlInput::of(engine);

    // The flag picks only the collider, so the caller has to pass the one that suits the
    // controller.
    template <class Controller>
    void build(Vector3 at, float yaw, bool vehicle) {
        test::loadScene(engine, "Solids", [&](Scene& s) {
            Look& road = s.createObject("Road").addComponent<Look>();
            road.shape = LookShape::Road;
            road.size = {8, 200};
            house = &s.createObject("House");
            house->transform().setPosition({0, 0, 40});
            // The house gets no collider, yet the tests expect it to stop bodies, so its solid
            // shape has to come from the model.
            house->addComponent<Model>().name = "house";
            SceneObject& panel = s.createObject("Controls");
            body = &s.createObject("Body");
            body->transform().setPosition(at);
            body->transform().setRotation(Quaternion::euler({0, yaw, 0}));
            body->addComponent<PhysicsBody>();
            if (vehicle) {
                BoxCollider& c = body->addComponent<BoxCollider>();
                c.size = {2, 1.6f, 4};
            } else {
                body->addComponent<SphereCollider>().radius = 0.6f;
            }
            body->addComponent<Controller>().controlPanel = &panel;
        });
    }
    void seconds(double s) { engine.runFrames(static_cast<int>(s * 60 + 0.5), test::kFrame); }
    Vector3 at() const { return body->transform().position(); }
};

TEST_F(SolidSceneTest, ACarDrivenIntoAHouseStopsAtItsWall) {
    build<DrivingController>({0, 0, 10}, 0, true);
    input.throttle = 1;
    seconds(6);
    // The house's south wall is 3.3 short of its centre; the car's nose 2 ahead of its own.
    EXPECT_LE(at().z, 40 - 3.3f - 2 + 0.01f);
    EXPECT_GT(at().z, 40 - 3.3f - 2 - 0.5f) << "it got there";
    EXPECT_LT(body->getComponent<DrivingController>()->speed(), 1) << "the wall took its speed";
    // Switched off, the house is no longer in the way.
    house->setActive(false);
    // The throttle is still full, and the straight way from about 34.7 to beyond 45 leads through
    // the place where the house stood.
    seconds(2);
    EXPECT_GT(at().z, 45);
}

TEST_F(SolidSceneTest, SantaWalkingAtASlantIntoAHouseSlidesAlongItsWall) {
    build<WalkingController>({-3, 0, 34}, 0, false);
    // Scaled to length 1. Walking freely at this slant, the figure goes 2.1 north and 2.1 east
    // before it meets the wall, which puts it near x -0.9, so getting past 0.5 takes sliding.
    input.walk = Vector2{1, 1} * (1 / std::sqrt(2.0f));
    seconds(1.5);
    EXPECT_LE(at().z, 40 - 3.3f - 0.6f + 0.01f) << "not into the house";
    EXPECT_GT(at().z, 40 - 3.3f - 0.6f - 0.1f) << "at its wall";
    EXPECT_GT(at().x, 0.5f) << "along the wall";
}

TEST_F(SolidSceneTest, TheFlyingSantaMeetsAWallBelowTheRoofPassesOverItAboveAndADiveEndsOnTheRoof) {
    const float roof = 7.23f, wall = 40 - 3.3f;
    const struct {
        const char* name;
        Vector3 from;
        Vector2 fly;
        float lift;
        float expectedZ;  // where it ends, along the road
        float expectedY;
    } cases[] = {
        {"low: stops at the wall", {0, 3, 30}, {0, 1}, 0, wall - 0.6f, 3},
        {"over the roof: passes", {0, roof + 1, 30}, {0, 1}, 0, 30 + 22 * 1.5f, roof + 1},
        {"diving onto the roof: lands on it", {0, 14, 40}, {0, 0}, -1, 40, roof + 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build<FlyingController>(c.from, 0, false);
        input.release();
        input.fly = c.fly;
        input.lift = c.lift;
        seconds(1.5);
        EXPECT_NEAR(at().z, c.expectedZ, 0.05f);
        EXPECT_NEAR(at().y, c.expectedY, 0.05f);
    }
}

TEST_F(SolidSceneTest, ARivalWhoseRouteRunsThroughAHouseGoesRoundItToTheFinish) {
    AIRacer* racer = nullptr;
    test::loadScene(engine, "Race", [&](Scene& s) {
        house = &s.createObject("House");
        house->transform().setPosition({0, 0, 40});
        house->addComponent<Model>().name = "house";
        SceneObject& finish = s.createObject("Finish");
        finish.transform().setPosition({0, 0, 52});
        body = &s.createObject("Rival");
        body->transform().setPosition({0.5f, 0, 25});
        body->addComponent<PhysicsBody>();
        body->addComponent<BoxCollider>().size = {2, 1.6f, 4};
        racer = &body->addComponent<AIRacer>();
        racer->route = {&finish};
        racer->speed = 10;
    });
    const Footprint walls = *SolidMap::footprintOf("house", house->transform());
    for (int frame = 0; frame < 60 * 8 && !racer->finished(); ++frame) {
        engine.runFrames(1, test::kFrame);
        // Turning to its new way can put a corner of its box a hair into the wall, led out the next step.
        ASSERT_LT(SolidMap::bodyOf(*body)->separation(walls).length(), 0.05f) << "inside the house at frame " << frame;
    }
    EXPECT_TRUE(racer->finished());
    EXPECT_NEAR(at().z, 52, 0.01f);
}

TEST_F(SolidSceneTest, TheTownsHousesTreesAndLampsAreSolidWhereTheyAreDrawn) {
    build<WalkingController>({0, 0, 0}, 0, false);
    const TownPlan town = TownPlan::of(engine);
    const SolidMap solids = SolidMap::of(engine);
    int houses = 0, posts = 0;
    for (const Placement& p : town.placements()) {
        if (p.prop == Prop::Fence) continue;
        const bool isHouse = p.prop == Prop::House;
        ++(isHouse ? houses : posts);
        // A body standing where one is drawn is led out of it: out of a house's
        // walls, or off a tree's trunk, a lamp post or a snowman.
        const Footprint feet = box({p.position.x, p.position.z}, 0, {0.6f, 0.6f});
        const Vector3 v = solids.clear(feet, {}, 0.02f);
        EXPECT_GT(Vector2(v.x, v.z).length() * 0.02f, isHouse ? 2.0f : 0.5f)
            << static_cast<int>(p.prop) << " at " << p.position.x << ", " << p.position.z;
    }
    EXPECT_GT(houses, 5);
    EXPECT_GT(posts, 5);
    EXPECT_EQ(solids.solids().size(), static_cast<std::size_t>(houses + posts) + 1) << "the town's and the scene's one";
}

// Houses stretched into long walls, far from the town round the origin's
// crossroads, and a car with a free run at them (the snow holding it back
// no more than the road would).
class WallTest : public ::testing::Test {
protected:
    static constexpr float kX = 2000, kZ = 1040;  // the long wall's middle
    static constexpr float kFace = kZ + 0.465f - 3.765f;  // its south face
    Engine engine;
    SceneObject* car = nullptr;
    DrivingController* driving = nullptr;
    PhysicsBody* physics = nullptr;
    ControlInput& input = ControlInput::of(engine);

    // A car at `at` heading `yaw`; `corner` adds a wall square to the long one, on the car's right.
    void build(Vector3 at, float yaw, bool corner) {
        test::loadScene(engine, "Walls", [&](Scene& s) {
            const auto wall = [&](const char* name, Vector3 where, Vector3 scale) {
                SceneObject& w = s.createObject(name);
                w.transform().setPosition(where);
                w.transform().setLocalScale(scale);
                w.addComponent<Model>().name = "house";
            };
            wall("Long", {kX, 0, kZ}, {8, 1, 1});
            if (corner) wall("Side", {kX + 5.3f, 0, 1030}, {1, 1, 4});  // west face at kX + 1.5
            SceneObject& panel = s.createObject("Controls");
            car = &s.createObject("Car");
            car->transform().setPosition(at);
            car->transform().setRotation(Quaternion::euler({0, yaw, 0}));
            physics = &car->addComponent<PhysicsBody>();
            car->addComponent<BoxCollider>().size = {2, 1.6f, 4};
            driving = &car->addComponent<DrivingController>();
            driving->controlPanel = &panel;
            driving->offRoadSpeed = 1;
        });
    }
    void seconds(double s) { engine.runFrames(static_cast<int>(s * 60 + 0.5), test::kFrame); }
    Vector3 at() const { return car->transform().position(); }
};

TEST_F(WallTest, ACarMeetingAWallAtASlantSlidesAlongItAndKeepsMostOfItsSpeed) {
    const struct {
        float degrees;  // between its way and the wall
        float kept;     // the share of its speed it keeps at least, over the second after
    } cases[] = {{15, 0.8f}, {30, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        // 40 metres of run-up, so it meets the wall at its top speed, 20 short of the wall's middle.
        const float yaw = 90 - c.degrees, a = yaw * 3.14159265f / 180;
        const float reach = std::cos(a) * 2 + std::sin(a) * 1;
        build({kX - 20 - 40 * std::sin(a), 0, kFace - reach - 40 * std::cos(a)}, yaw, false);
        input.release();
        input.throttle = 1;
        for (int frame = 0; frame < 600 && driving->hardHits() == 0; ++frame) engine.runFrames(1, test::kFrame);
        ASSERT_EQ(driving->hardHits(), 1u) << "a hit at top speed is a hard one";
        EXPECT_NEAR(driving->lastHit(), driving->topSpeed * std::sin(c.degrees * 3.14159265f / 180), 2);
        const float x = at().x;
        float deepest = at().z;
        for (int frame = 0; frame < 60; ++frame) {
            engine.runFrames(1, test::kFrame);
            deepest = std::max(deepest, at().z);
        }
        EXPECT_GE(at().x - x, driving->topSpeed * c.kept) << "slid along the wall";
        EXPECT_GE(driving->speed(), driving->topSpeed * c.kept);
        EXPECT_LE(deepest, kFace - 1 + 0.01f) << "never into the wall";
        EXPECT_GT(deepest, kFace - 2.5f) << "it ran along it";
        EXPECT_GT(car->transform().forward().x, 0.95f) << "its nose swung along the wall";
    }
}

TEST_F(WallTest, ACarHittingAWallHeadOnBouncesOffALittle) {
    build({kX, 0, kFace - 2 - 40}, 0, false);
    input.throttle = 1;
    for (int frame = 0; frame < 600 && driving->hardHits() == 0; ++frame) engine.runFrames(1, test::kFrame);
    ASSERT_EQ(driving->hardHits(), 1u);
    input.throttle = 0;
    seconds(0.5);
    EXPECT_LT(at().z, kFace - 2 - 0.3f) << "back off the wall";
    EXPECT_GT(at().z, kFace - 2 - 2) << "a little";
    EXPECT_NEAR(driving->speed(), 0, 0.5f) << "the wall took the speed that went into it";
}

TEST_F(WallTest, ACarNosedIntoACornerGetsClearWithinTwoSeconds) {
    struct Hold {
        float throttle, brake, steer, seconds;
    };
    const struct {
        const char* name;
        std::vector<Hold> holds;  // two seconds in all
    } cases[] = {
        {"turning away at the wheel", {{1, 0, -1, 2}}},
        {"backing up and turning", {{0, 1, 1, 1}, {1, 0, -1, 1}}},
        {"turning at a standstill, then away", {{0, 0, -1, 1}, {1, 0, -1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Its nose at the long wall, its right side half a metre short of the other.
        build({kX, 0, kFace - 2 - 0.01f}, 0, true);
        for (const Hold& h : c.holds) {
            input.release();
            input.throttle = h.throttle, input.brake = h.brake, input.steer = h.steer;
            seconds(h.seconds);
        }
        EXPECT_GT(driving->speed(), 5) << "under way";
        EXPECT_LT(car->transform().forward().z, 0.3f) << "no longer facing the wall";
        EXPECT_LT(at().x, kX - 2) << "out of the corner, the open way";
        EXPECT_NEAR(Vector2(physics->velocity.x, physics->velocity.z).length(), driving->speed(), 0.5f)
            << "no wall in its way";
    }
}

}  // namespace
}  // namespace yt
