/*
 * Steps small scenes built in code frame by frame to check how walkers follow a list of waypoints:
 * how far a step goes, when the target index moves on and what happens at the end of the route.
 * WalkerTest::build lays out the route, the walker and the objects its arrival changes, and
 * ArrivalTest repeats one arrival for several stored sledge levels. RunningTest borrows the engine
 * and the helpers but loads scenes of its own, and sets walkerObject itself because position()
 * reads it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/interactions/Running.h"
#include "game/interactions/WayPointsManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LegacyAnimation.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// A walker on a route built in code, with its figures, gifts and the boy.
class WalkerTest : public ::testing::Test {
protected:
    Engine engine;
    // Has to be declared after the engine: it is built from the engine's log, and members are
    // constructed in this order and destroyed in reverse.
    LogCapture log{engine.log()};
    Scene* scene = nullptr;
    SceneObject* walkerObject = nullptr;
    WayPointsManager* walker = nullptr;
    Animator* boyAnimator = nullptr;
    LegacyAnimation* boyDance = nullptr;
    std::vector<SceneObject*> points;

    void build(std::vector<Vector3> route, float speed, float radius = 1) {
        scene = &test::loadScene(engine, "Ending", [&](Scene& s) {
            for (std::size_t i = 0; i < route.size(); ++i) {
                SceneObject& p = s.createObject("Point " + std::to_string(i));
                p.transform().setPosition(route[i]);
                // Kept in the fixture too, so that a test can put the waypoints in another order
                // after the scene is loaded.
                points.push_back(&p);
            }
            SceneObject& boy = s.createObject("Boy");
            boyAnimator = &boy.addComponent<Animator>();
            boyDance = &boy.addComponent<LegacyAnimation>();
            // Off from the start, so that finding it enabled later shows that the arrival switched
            // it on.
            boyDance->setEnabled(false);
            walkerObject = &s.createObject("Walker");
            // Inactive while its fields are filled in and activated as the last step, so the
            // walker comes to life with its route, speed and linked objects in place.
            walkerObject->setActive(false);
            walkerObject->addComponent<Animator>();
            walker = &walkerObject->addComponent<WayPointsManager>();
            for (SceneObject* p : points) walker->wayPoints.push_back(p);
            walker->speed = speed;
            walker->radius = radius;
            walker->gift = &s.createObject("Gift", walkerObject);
            walker->SantaWalking = &s.createObject("SantaWalking", walkerObject);
            walker->SantaIdle = &s.createObject("SantaIdle", walkerObject);
            walker->gift1 = &s.createObject("Gift1");
            walker->boy = &boy;
            walkerObject->setActive(true);
        });
    }
    Vector3 position() const { return walkerObject->transform().position(); }
    void frames(int n) { engine.runFrames(n, test::kFrame); }
    void level(int sledgeLevel) { SettingsStore::of(engine).setInt("SledgeLevel", sledgeLevel); }
};

TEST_F(WalkerTest, AtSpeedZeroTheWalkerStaysUnlessItStandsWithinReachOfItsWaypoint) {
    // The walker stands at the origin with a reach of 1: the first point is 10 away, the second
    // 0.5. At speed 0 no step can close the gap, so the index stays at 0.
    build({{10, 0, 0}, {0, 0, 0.5f}}, 0);
    frames(20);
    EXPECT_NEAR(position().x, 0, 1e-6);
    EXPECT_EQ(walker->current, 0);
    walker->wayPoints = {points[1], points[0]};  // the first waypoint is within reach
    frames(1);
    EXPECT_EQ(walker->current, 1);
    EXPECT_NEAR(position().x, 0, 1e-6);
    EXPECT_NEAR(position().z, 0, 1e-6);
}

TEST_F(WalkerTest, AStepThatWouldPassTheWaypointEndsOnIt) {
    // The tiny radius means that a waypoint counts as reached only when the walker is practically
    // on it. From z = 0 the frames give 2, then 3 where a full step would give 4, then the index
    // moves on and the same frame walks two units further, to 5.
    build({{0, 0, 3}, {0, 0, 100}}, 120, 0.01f);  // two units a frame
    frames(1);
    EXPECT_NEAR(position().z, 2, 1e-4);
    frames(1);
    EXPECT_NEAR(position().z, 3, 1e-6);  // not 4
    frames(1);
    EXPECT_EQ(walker->current, 1);
    EXPECT_NEAR(position().z, 5, 1e-4);
}

TEST_F(WalkerTest, ItFacesTheWaypointItHeadsFor) {
    // At 6 units a second one frame covers 0.1, so the walker is still far from the point at x = 5
    // when its direction is read.
    build({{5, 0, 0}}, 6, 0.1f);
    frames(1);
    const Vector3 forward = walkerObject->transform().forward();
    EXPECT_NEAR(forward.x, 1, 1e-4);
    EXPECT_NEAR(forward.z, 0, 1e-4);
}

// What an arrival must leave behind at one stored sledge level: at 2 the walker sets off again, at
// 8 it stays and the boy dances, at 0 and 5 it stays without the dance.
struct ArrivalCase {
    int level;
    // Expected of both isReach and the animator's "stop".
    bool staysArrived;
    bool dances;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << "sledge level " << c.level; }

// WithParamInterface and not TestWithParam, because WalkerTest already brings in ::testing::Test
// as a base.
class ArrivalTest : public WalkerTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalTest, ReachingTheEndPutsTheGiftDownAndTellsTheBoy) {
    const ArrivalCase& c = GetParam();
    level(c.level);
    build({{0, 0, 2}, {0, 0, 4}}, 60, 0.5f);  // one unit a frame
    // Leaves the walker at z = 1, outside the 0.5 reach of waypoint 0, so the three checks that
    // follow see it on its way. They also make sure that gift1 starts hidden, which the loop below
    // relies on.
    frames(1);
    EXPECT_TRUE(walker->gift->activeSelf());
    EXPECT_FALSE(walker->gift1->activeSelf());
    EXPECT_FALSE(walker->SantaIdle->activeSelf());
    // The limit of 20 frames ends the loop even if the arrival does not come; the checks after it
    // then fail.
    for (int i = 0; i < 20 && !walker->gift1->activeSelf(); ++i) frames(1);  // until the arrival frame
    EXPECT_TRUE(boyAnimator->getBool("reach"));
    EXPECT_FALSE(walker->gift->activeSelf());
    EXPECT_TRUE(walker->gift1->activeSelf());
    EXPECT_TRUE(walker->SantaIdle->activeSelf());
    EXPECT_FALSE(walker->SantaWalking->activeSelf());
    EXPECT_EQ(walker->isReach, c.staysArrived);
    EXPECT_EQ(walkerObject->getComponent<Animator>()->getBool("stop"), c.staysArrived);
    EXPECT_EQ(boyDance->enabled(), c.dances);
    EXPECT_EQ(walker->current, 0);
    // In the arrival frame the walker turns back towards waypoint 0.
    EXPECT_LT(walkerObject->transform().forward().z, 0);
    // Taken after the arrival frame. One more frame tells the two outcomes apart: waypoint 0 lies
    // behind at z = 2, so a walker that sets off again lowers its z.
    const Vector3 arrivedAt = position();
    frames(1);
    if (c.staysArrived) {
        EXPECT_NEAR(position().z, arrivedAt.z, 1e-6);
    } else {
        EXPECT_LT(position().z, arrivedAt.z);  // walking the route again
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ArrivalTest,
                         ::testing::Values(ArrivalCase{2, false, false}, ArrivalCase{8, true, true},
                                           ArrivalCase{0, true, false}, ArrivalCase{5, true, false}),
                         [](const auto& p) { return "level" + std::to_string(p.param.level); });

TEST_F(WalkerTest, ARouteOfOnePointArrivesOnceWithinReach) {
    level(0);
    build({{0, 0, 3}}, 60, 0.5f);
    // Three frames of one unit reach z = 3; the others show that the walker then stays there.
    frames(10);
    EXPECT_TRUE(walker->isReach);
    EXPECT_NEAR(position().z, 3, 1e-6);
}

TEST_F(WalkerTest, AnEmptyRouteIsReportedOnceAndTheWalkerStandsStill) {
    build({}, 5);
    // Thirty frames against a list of exactly one error: the report must not come back with each
    // frame.
    frames(30);
    EXPECT_NEAR(position().x, 0, 1e-6);
    EXPECT_EQ(log.errors(), std::vector<std::string>{
                                "WayPointsManager on Walker: wayPoints is empty; the walker stands still"});
}

TEST_F(WalkerTest, AStoppedClockStopsTheWalker) {
    build({{0, 0, 100}}, 60);
    frames(1);
    const float z = position().z;
    engine.time().setTimeScale(0);
    frames(30);
    EXPECT_NEAR(position().z, z, 1e-6);
}

class RunningTest : public WalkerTest {};

TEST_F(RunningTest, ARunnerLoopsItsRouteForEver) {
    scene = &test::loadScene(engine, "Loop", [&](Scene& s) {
        SceneObject& a = s.createObject("A");
        SceneObject& b = s.createObject("B");
        b.transform().setPosition({0, 0, 2});
        SceneObject& runner = s.createObject("Elf");
        auto& r = runner.addComponent<Running>();
        r.wayPoints = {&a, &b};
        r.speed = 60;
        r.radius = 0.5f;
        walkerObject = &runner;
    });
    auto& r = *walkerObject->getComponent<Running>();
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        // Notes the index only when it differs from the last one noted, so the list holds the
        // changes of target and not one entry per frame.
        if (seen.empty() || seen.back() != r.current) seen.push_back(r.current);
    }
    EXPECT_GE(seen.size(), 6u);  // 0, 1, 0, 1, ... it never stops
    // The runner starts at the origin, on A and within its reach, so the first frame already turns
    // it to B and the list begins with 1.
    EXPECT_THAT(std::vector<int>(seen.begin(), seen.begin() + 4), ::testing::ElementsAre(1, 0, 1, 0));
}

TEST_F(RunningTest, ARunnerOnOnePointKeepsRetargetingIt) {
    scene = &test::loadScene(engine, "One", [&](Scene& s) {
        SceneObject& a = s.createObject("A");
        a.transform().setPosition({0, 0, 0.2f});
        walkerObject = &s.createObject("Elf");
        auto& r = walkerObject->addComponent<Running>();
        r.wayPoints = {&a};
        r.speed = 1;
    });
    // At speed 1 a frame covers a sixtieth of a unit, so 0.2 takes 12 frames; the rest show that
    // it neither passes the point nor counts beyond index 0.
    frames(30);
    EXPECT_EQ(walkerObject->getComponent<Running>()->current, 0);
    EXPECT_NEAR(position().z, 0.2f, 1e-5);
}

}  // namespace
}  // namespace yt
