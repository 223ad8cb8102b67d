/*
 * Checks trigger events, body movement and the overlap test for shapes. The fixture sets up a
 * trigger volume that records its events and a player with a body well outside it. Tests then move
 * the player or switch objects on and off, run a number of fixed steps and read the record. Moving
 * an object raises nothing by itself; the events come when a step runs. The last test needs no
 * engine and compares shapes directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using test::kFrame;

// Keeps the events in the order they arrive, each with the other object's tag, so a test can check
// the order as well as the number.
struct Volume : Component {
    std::vector<std::string> events;
    void onTriggerEnter(Collider& other) override { events.push_back("enter:" + other.object().tag()); }
    void onTriggerStay(Collider& other) override { events.push_back("stay:" + other.object().tag()); }
    long count(const std::string& e) const { return std::count(events.begin(), events.end(), e); }
};

struct PhysicsWorldTest : ::testing::Test {
    Engine engine;
    Scene* scene = nullptr;
    Volume* volume = nullptr;
    SceneObject* player = nullptr;

    void SetUp() override {
        scene = &test::loadScene(engine, "S", [](Scene&) {});
        SceneObject& v = scene->createObject("Gift");
        auto& box = v.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {4, 4, 4};
        volume = &v.addComponent<Volume>();

        player = &scene->createObject("Player");
        player->setTag("Player");
        player->transform().setPosition({10, 0, 0});
        player->addComponent<SphereCollider>().radius = 0.5f;
        // The volume has no body, so without this one the two would never meet.
        player->addComponent<PhysicsBody>();
        engine.runFrame(kFrame);  // start everything
    }
    // Frames as long as the fixed step, so each runs exactly one step.
    void steps(int n) { engine.runFrames(n, 0.02); }
};

TEST_F(PhysicsWorldTest, EnterIsRaisedOnceAndStayOnEveryLaterStepWhileOverlapping) {
    steps(5);
    EXPECT_TRUE(volume->events.empty());
    player->transform().setPosition({1, 0, 0});
    steps(10);
    EXPECT_EQ(volume->count("enter:Player"), 1);
    // Ten steps inside give one enter and nine stays, because the step that enters doesn't raise a
    // stay as well.
    EXPECT_EQ(volume->count("stay:Player"), 9);
    EXPECT_EQ(volume->events.front(), "enter:Player");

    // Leaving and coming back enters again.
    player->transform().setPosition({10, 0, 0});
    // Steps have to run while the two are apart, so that the return counts as a new entry and not
    // as a longer stay.
    steps(2);
    player->transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(volume->count("enter:Player"), 2);
}

TEST_F(PhysicsWorldTest, NothingHappensAtTimeScaleZero) {
    engine.time().setTimeScale(0);
    player->transform().setPosition({0, 0, 0});
    engine.runFrames(30, kFrame);
    EXPECT_TRUE(volume->events.empty());
    engine.time().setTimeScale(1);
    steps(1);
    // One enter and no stays: the 30 frames spent at scale zero are not caught up afterwards.
    EXPECT_THAT(volume->events, ::testing::ElementsAre("enter:Player"));
}

TEST_F(PhysicsWorldTest, InactiveObjectsTakeNoPartAndEnterAgainWhenActivatedInside) {
    player->transform().setPosition({0, 0, 0});
    volume->object().setActive(false);
    steps(5);
    EXPECT_TRUE(volume->events.empty());
    volume->object().setActive(true);
    steps(1);
    EXPECT_EQ(volume->count("enter:Player"), 1);
    player->setActive(false);
    steps(3);
    player->setActive(true);
    steps(1);
    EXPECT_EQ(volume->count("enter:Player"), 2);
    // Each time both objects are active together, it is for a single step, which is used up by the
    // enter. The steps with one of them inactive raise nothing.
    EXPECT_EQ(volume->count("stay:Player"), 0);
}

TEST_F(PhysicsWorldTest, TwoShapesWithoutABodyNeverMeet) {
    SceneObject& wall = scene->createObject("Wall");
    wall.setTag("Wall");
    // The wall and the volume both stay where they were created, so their shapes overlap and only
    // the lack of a body keeps them from meeting.
    wall.addComponent<BoxCollider>();
    steps(3);
    EXPECT_TRUE(volume->events.empty());
    // A kinematic (frozen) body still counts as a body.
    player->getComponent<PhysicsBody>()->isKinematic = true;
    player->transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(volume->count("enter:Player"), 1);
}

TEST_F(PhysicsWorldTest, BodiesMoveByTheirVelocityUnlessKinematic) {
    auto* body = player->getComponent<PhysicsBody>();
    body->velocity = {-5, 0, 0};
    steps(50);  // one second
    // 50 steps of 0.02 at a speed of -5 take the player from 10 to 5.
    EXPECT_NEAR(player->transform().position().x, 5, 1e-3);
    // The velocity is left at -5, so standing still for another second shows that a kinematic body
    // doesn't follow it.
    body->isKinematic = true;
    steps(50);
    EXPECT_NEAR(player->transform().position().x, 5, 1e-3);
}

TEST_F(PhysicsWorldTest, InjectedEntriesReachOnlyTheTriggersObjectAtTheNextStep) {
    SceneObject& probe = scene->createObject("Probe");
    probe.setTag("AI");
    auto& c = probe.addComponent<SphereCollider>();
    // The probe has no body and can't enter on its own, so the event below comes from this call,
    // which holds it back until the next step.
    PhysicsWorld::of(engine).injectEnter(*volume->object().getComponent<BoxCollider>(), c);
    EXPECT_TRUE(volume->events.empty());
    steps(1);
    EXPECT_THAT(volume->events, ::testing::ElementsAre("enter:AI"));
}

TEST(Overlap, ShapesOverlapOnlyWhenTheyReallyIntersect) {
    auto sphere = [](Vector3 c, float r) {
        WorldShape s;
        s.center = c;
        s.radius = r;
        return s;
    };
    // The half sizes are measured along the box's own turned axes, not along the world's.
    auto box = [](Vector3 c, Vector3 half, float yawDegrees) {
        WorldShape s;
        s.kind = WorldShape::Kind::Box;
        s.center = c;
        const Quaternion q = Quaternion::euler({0, yawDegrees, 0});
        s.axes[0] = q * Vector3::right();
        s.axes[1] = q * Vector3::up();
        s.axes[2] = q * Vector3::forward();
        s.halfExtents = half;
        return s;
    };
    struct Case {
        const char* name;
        WorldShape a, b;
        bool overlap;
    };
    // Touching doesn't count: two spheres of radius 1 whose centres are 2 apart don't overlap. At
    // the box corner (1, 1), a sphere centred at 1.5, 1.5 is about 0.71 away and its radius of 0.8
    // reaches it; from 1.6, 1.6 it is about 0.85 and falls short. A box turned by 45 degrees
    // reaches about 1.41 along x, so from 2.3 it gets to 0.89, inside the face at 1. The long
    // turned box would overlap if only bounds along the world axes were compared; its own thin
    // axis shows the gap.
    const Case cases[] = {
        {"spheres apart", sphere({0, 0, 0}, 1), sphere({2.5f, 0, 0}, 1), false},
        {"spheres touching only", sphere({0, 0, 0}, 1), sphere({2, 0, 0}, 1), false},
        {"spheres overlapping", sphere({0, 0, 0}, 1), sphere({1.9f, 0, 0}, 1), true},
        {"sphere beside a box", sphere({2, 0, 0}, 0.9f), box({0, 0, 0}, {1, 1, 1}, 0), false},
        {"sphere at a box corner", sphere({1.5f, 1.5f, 0}, 0.8f), box({0, 0, 0}, {1, 1, 1}, 0), true},
        {"sphere off a box corner", sphere({1.6f, 1.6f, 0}, 0.8f), box({0, 0, 0}, {1, 1, 1}, 0), false},
        {"sphere inside a box", sphere({0.2f, 0, 0}, 0.1f), box({0, 0, 0}, {1, 1, 1}, 0), true},
        {"boxes apart", box({0, 0, 0}, {1, 1, 1}, 0), box({2.5f, 0, 0}, {1, 1, 1}, 0), false},
        {"turned box reaches over", box({0, 0, 0}, {1, 1, 1}, 0), box({2.3f, 0, 0}, {1, 1, 1}, 45), true},
        {"long turned box misses", box({0, 0, 0}, {1, 1, 1}, 0), box({3, 0, 3}, {3, 1, 0.2f}, 45), false},
    };
    for (const Case& c : cases) {
        // Both orders are tried, since a sphere and a box can arrive either way round and the
        // answer must not depend on it.
        EXPECT_EQ(shapesOverlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(shapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

}  // namespace
}  // namespace yt
