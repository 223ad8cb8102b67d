/*
 * Checks when a player's vehicle is held and when it is let go, and what the scene shows at each
 * point. A test brings a level up with play() or boarded(), then moves it on by placing Santa in
 * the boarding volume, by walking input or by letting game time pass. Two things must both have
 * happened before a vehicle is released: Santa has boarded and the objective has been closed. The
 * tests reach that point in either order, and also cover getting out again and the modes that
 * differ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/interactions/ChangeControl.h"
#include "platform/kits/ControlInput.h"
#include "platform/physics/PhysicsBody.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

class BoardingTest : public GamePlayTest {
protected:
    // Held means that the body is kinematic. It looks at whatever the mode made the player, which
    // in fly mode is Santa himself.
    bool frozen(GameManager& gm) { return gm.player->getComponent<PhysicsBody>()->isKinematic; }
};

TEST_F(BoardingTest, TheVehicleWaitsFrozenWithItsMarkerUntilSantaBoards) {
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 1);
    frames(1);  // the boarding volume's first frame follows the setup
    EXPECT_TRUE(frozen(gm));
    EXPECT_TRUE(active("Vehicles/Sledges/Classic Sledge/Particle"));
    EXPECT_FALSE(active("Vehicles/Sledges/Classic Sledge/Driver"));
    EXPECT_FALSE(active("Levels/Level 1"));
    // Held until the objective closes, boarded or not: no head start.
    stay("Vehicles/Sledges/Classic Sledge/Boarding");
    EXPECT_TRUE(frozen(gm));
    gm.HideObjective();
    // The same stay that left the vehicle held now hands it over: the level and the controls come
    // on, and the walking Santa gives way to the seated Driver.
    stay("Vehicles/Sledges/Classic Sledge/Boarding");
    EXPECT_FALSE(frozen(gm));
    EXPECT_TRUE(active("Levels/Level 1"));
    EXPECT_TRUE(active("Levels/Level 1/StartDirection"));
    EXPECT_TRUE(active("Canvas/ControlPanel"));
    EXPECT_TRUE(active("Vehicles/Sledges/Classic Sledge/Driver"));
    EXPECT_FALSE(active("Vehicles/Sledges/Classic Sledge/Particle"));
    EXPECT_FALSE(active("Santa"));
    EXPECT_FALSE(active("Canvas/SantaControl"));
}

TEST_F(BoardingTest, SantaWalkingUpToTheSledgeTakesTheWheel) {
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 2);
    runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
    gm.HideObjective();
    SceneObject& santa = at("Santa");
    const Vector3 toSledge = gm.player->transform().position() - santa.transform().position();
    // Scaled to length 1 on the ground, height left out: an offset of 3 and 4 becomes 0.6 and 0.8.
    // Santa must start apart from the sledge, or this would divide by zero.
    ControlInput::of(engine).walk = Vector2{toSledge.x, toSledge.z} * (1 / std::sqrt(toSledge.x * toSledge.x + toSledge.z * toSledge.z));
    runUntil([&] { return active("Canvas/ControlPanel"); }, 5);
    EXPECT_TRUE(active("Canvas/ControlPanel"));
    EXPECT_FALSE(active("Santa"));
    EXPECT_FALSE(frozen(gm));
    EXPECT_TRUE(active("Levels/Level 2"));
    // Walking for a second at most: the sledge is a few steps away.
    EXPECT_LT(toSledge.magnitude(), 12.0f);
}

TEST_F(BoardingTest, WalkingDoesNothingBeforeTheObjectiveIsClosed) {
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 2);
    const Vector3 from = at("Santa").transform().position();
    ControlInput::of(engine).walk = {1, 0};
    // The input points along x only, which is why x alone is compared afterwards.
    runSeconds(3);
    EXPECT_FALSE(active("Canvas/SantaControl"));
    EXPECT_NEAR(at("Santa").transform().position().x, from.x, 1e-4);
    (void)gm;
}

TEST_F(BoardingTest, StayingInTheVolumeAppliesTheSwitchOnEveryStepSoGettingOutLastsOnlyOutsideIt) {
    GameManager& gm = boarded(AvailableMode::TRUCK_MODE, 2);
    ChangeControl& boarding = *at("Vehicles/Trucks/Gift Truck/Boarding").getComponent<ChangeControl>();
    // Called directly, the switch puts Santa out at the truck's own place, and so inside the
    // boarding volume.
    boarding.Change_Control();
    EXPECT_TRUE(frozen(gm));
    EXPECT_TRUE(active("Santa"));
    EXPECT_FALSE(active("Canvas/ControlPanel"));
    const Vector3 santa = at("Santa").transform().position();
    const Vector3 truck = gm.player->transform().position();
    EXPECT_NEAR(santa.x, truck.x, 1e-4);
    EXPECT_NEAR(santa.z, truck.z, 1e-4);
    frames(8);  // Santa stands in the volume, so he takes the wheel again
    EXPECT_FALSE(frozen(gm));
    EXPECT_FALSE(active("Santa"));

    boarding.Change_Control();
    // Ten metres away he is out of the volume, and the same eight frames no longer put him back at
    // the wheel.
    at("Santa").transform().setPosition(truck + Vector3{10, 0, 0});  // he walks off
    frames(8);
    EXPECT_TRUE(frozen(gm));
    // Something with another tag in the volume must not board; the next stay, with the default
    // tag, does.
    stay("Vehicles/Trucks/Gift Truck/Boarding", "Untagged");
    EXPECT_TRUE(frozen(gm));
    stay("Vehicles/Trucks/Gift Truck/Boarding");
    EXPECT_FALSE(frozen(gm));
    EXPECT_TRUE(active("Canvas/ControlPanel"));
}

TEST_F(BoardingTest, ARacingLevelBoardsByItselfEightSecondsOfGameTimeInAndGoesWhenTheObjectiveCloses) {
    GameManager& gm = play(AvailableMode::RACING_MODE, 0);
    frames(1);
    const double boardingStart = engine.time().time();
    EXPECT_TRUE(frozen(gm));
    // Had the wait run on real time, these three seconds would bring the boarding forward.
    engine.time().setTimeScale(0);
    runSeconds(3);  // a stopped clock holds the start
    engine.time().setTimeScale(1);
    while (!Time::reached(engine.time().time(), boardingStart + 7.95)) frames(1);
    EXPECT_TRUE(frozen(gm));
    EXPECT_TRUE(active("Santa"));
    // From 7.95 to about 8.05 seconds, just across the eight-second mark.
    runSeconds(0.1);
    EXPECT_FALSE(active("Santa"));
    EXPECT_TRUE(active("Canvas/ControlPanel"));
    EXPECT_FALSE(active("Vehicles/Racing/Racing Sledge/Particle"));
    // The marker's own flag is asked for, because its level is still switched off.
    EXPECT_TRUE(at("RacingLevels/Level 0/StartDirection").activeSelf());
    EXPECT_FALSE(active("RacingLevels/Level 0"));  // the objective closing switches it on
    // Boarded, but held while the objective is up: the rivals have not started.
    EXPECT_TRUE(frozen(gm));
    runSeconds(3);
    EXPECT_TRUE(frozen(gm));
    gm.HideObjective();
    EXPECT_FALSE(frozen(gm));
    EXPECT_TRUE(active("RacingLevels/Level 0"));
}

// In every mode the player stays where he started while the objective is up,
// however long it stays, with the controls held down.
class HeldTest : public BoardingTest, public ::testing::WithParamInterface<AvailableMode> {};

TEST_P(HeldTest, ThePlayerIsHeldUntilTheObjectiveCloses) {
    GameManager& gm = play(GetParam(), 0);
    runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
    // These two modes need Santa in the volume to board, so they are held here although he is
    // aboard.
    if (GetParam() == AvailableMode::SLEDGE_MODE || GetParam() == AvailableMode::TRUCK_MODE)
        stay(gm.player->path() + "/Boarding");
    ControlInput& in = ControlInput::of(engine);
    // Throttle and flying input are both held down, so one body serves the driving modes and the
    // flying one.
    in.throttle = 1;
    in.fly = {0, 1};
    const Vector3 start = gm.player->transform().position();
    runSeconds(5);
    // Compared exactly, with no tolerance: a held player must not creep at all.
    EXPECT_EQ(gm.player->transform().position(), start);
    EXPECT_TRUE(frozen(gm));
    EXPECT_FALSE(gm.timeStar);
    in.release();
}

INSTANTIATE_TEST_SUITE_P(EveryMode, HeldTest,
                         ::testing::Values(AvailableMode::SLEDGE_MODE, AvailableMode::RACING_MODE,
                                           AvailableMode::TRUCK_MODE, AvailableMode::FLY_MODE),
                         [](const auto& p) { return std::string(modeName(p.param)); });

TEST_F(BoardingTest, InFlyModeABoardingVolumeOnlyFreezesThePlayerAndShowsItsMarker) {
    GameManager& gm = play(AvailableMode::FLY_MODE, 0);
    at("Vehicles/Sledges/Holly Runner").setActive(true);
    frames(1);
    EXPECT_TRUE(frozen(gm));  // the flying Santa
    EXPECT_TRUE(active("Vehicles/Sledges/Holly Runner/Particle"));
    gm.HideObjective();
    stay("Vehicles/Sledges/Holly Runner/Boarding");
    // Nine seconds is longer than the eight after which a racing level boards by itself, so
    // neither staying in the volume nor waiting may hand over the controls in fly mode.
    runSeconds(9);
    EXPECT_FALSE(frozen(gm));
    EXPECT_FALSE(active("Canvas/ControlPanel"));
    EXPECT_TRUE(active("Vehicles/Sledges/Holly Runner/Particle"));
}

}  // namespace
}  // namespace yt
