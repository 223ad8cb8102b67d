/*
 * Checks how solid shapes on the ground stop moving bodies, from plain geometry up to a running
 * scene. Footprints give the shortest move that parts two boxes, and a map of them turns a wanted
 * velocity into one that doesn't lead into a wall within the step. The scene tests then drive a
 * car and walk a figure into a house. Footprints are flat, so their y is the world's z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kits/ControlInput.h"
#include "platform/kits/DrivingController.h"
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

TEST_F(SolidSceneTest, TheTownsHousesAreSolidWhereTheyAreDrawn) {
    build<WalkingController>({0, 0, 0}, 0, false);
    const TownPlan town = TownPlan::of(engine);
    const SolidMap solids = SolidMap::of(engine);
    int houses = 0;
    for (const Placement& p : town.placements()) {
        if (p.prop != Prop::House) continue;
        ++houses;
        // A body standing where a house is drawn is led out of it.
        const Footprint feet = box({p.position.x, p.position.z}, 0, {0.6f, 0.6f});
        const Vector3 v = solids.clear(feet, {}, 0.02f);
        // The push is a velocity, so multiplying by the step gives the distance moved.
        EXPECT_GT(Vector2(v.x, v.z).length() * 0.02f, 2) << "a house at " << p.position.x << ", " << p.position.z;
    }
    EXPECT_GT(houses, 5);
    // The exact count also shows that the plan's other props add nothing solid.
    EXPECT_EQ(solids.solids().size(), static_cast<std::size_t>(houses) + 1) << "the town's and the scene's one";
}

}  // namespace
}  // namespace yt
