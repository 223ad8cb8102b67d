/*
 * Checks the stops a level places before its next stage. A player's entry holds the vehicle,
 * silences the level, plays the stop's cut-scene and at once reveals the object in giftCollect,
 * which may be the pickup or another stop; after five or ten seconds control returns and the stop
 * is removed. Truck level 8 chains two stops, with count choosing the scene. In fly mode a stop
 * only hides its next stage. Tests that need something from a stop must read it before the
 * removal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/interactions/DeerChange.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/AudioSource.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

// What each stop of the content plays, and for how long.
struct StopCase {
    const char* name;
    AvailableMode mode;
    int level;
    const char* stop;      // the stop's object
    const char* cutScene;  // what it plays
    // Differs by scene, five seconds or ten for the water deer, so the tests take their timing
    // from here.
    double seconds;        // until the restore step
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

const StopCase kStops[] = {
    {"sledgeDeerChange", AvailableMode::SLEDGE_MODE, 3, "Levels/Level 3/Stop", "Levels/Level 3/Stop/DeerChangeCutScene", 5},
    {"sledgeWaterDeer", AvailableMode::SLEDGE_MODE, 8, "Levels/Level 8/Stop", "CutScenes/DeerWater_CutScene", 10},
    {"racingDeerChange", AvailableMode::RACING_MODE, 6, "RacingLevels/Level 6/Stop",
     "RacingLevels/Level 6/Stop/DeerChangeCutScene", 5},
    {"racingWaterDeer", AvailableMode::RACING_MODE, 8, "RacingLevels/Level 8/Stop", "CutScenes/DeerWater_CutScene", 10},
    {"truckCarWash1", AvailableMode::TRUCK_MODE, 1, "TruckLevels/Level 1/Stop", "CutScenes/CarWash_CutScene", 5},
    {"truckCarWash6", AvailableMode::TRUCK_MODE, 6, "TruckLevels/Level 6/Stop", "CutScenes/CarWash_CutScene", 5},
    {"truckFuel", AvailableMode::TRUCK_MODE, 3, "TruckLevels/Level 3/Stop", "CutScenes/FuelRefil_CutScene", 5},
    {"truckBeach", AvailableMode::TRUCK_MODE, 8, "TruckLevels/Level 8/BeachStop", "CutScenes/playingArea_CutSCene", 5},
};

class StopTest : public GamePlayTest, public ::testing::WithParamInterface<StopCase> {
protected:
    bool frozen(GameManager& gm) { return gm.player->getComponent<PhysicsBody>()->isKinematic; }
    // A stop's own cut-scene goes with the stop.
    bool shown(const std::string& path) {
        SceneObject* o = engine.scenes().activeScene()->find(path);
        return o && o->activeInHierarchy();
    }
};

TEST_P(StopTest, TheStopHoldsThePlayerForItsCutSceneAndRevealsTheNextStage) {
    const StopCase& c = GetParam();
    GameManager& gm = boarded(c.mode, c.level);
    const std::string level = gm.levelRoot()->path();
    // This reference is good only until the stop is removed, at the end of the test; the next
    // stage is fetched from it now for that reason.
    DeerChange& stop = *at(c.stop).getComponent<DeerChange>();
    SceneObject* next = stop.giftCollect.get();
    // Ends the test here if the stop has no next stage, because the following lines dereference
    // the pointer.
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->activeSelf());  // hidden until the stop is passed
    enter(c.stop);
    EXPECT_TRUE(active(c.cutScene));
    EXPECT_TRUE(next->activeSelf());  // in the same frame, while the player is held
    EXPECT_TRUE(frozen(gm));
    EXPECT_FALSE(active("Canvas/ControlPanel"));
    EXPECT_FALSE(active("Canvas/TopBar/PauseBtn"));
    // activeSelf looks at the object's own switch, so this cannot pass just because a parent is
    // inactive.
    EXPECT_FALSE(at(level + "/StartDirection").activeSelf());
    EXPECT_TRUE(active(level + "/EndingDirection"));
    EXPECT_FALSE(gm.levelAudio()->enabled());

    // Brackets the restore step by 0.1 s on each side: 4.9 and 5.1 s for a five-second stop, 9.9
    // and 10.1 s for a ten-second one.
    runSeconds(c.seconds - 0.1);
    EXPECT_TRUE(active(c.cutScene));
    EXPECT_TRUE(frozen(gm));
    runSeconds(0.2);
    EXPECT_FALSE(shown(c.cutScene));
    EXPECT_FALSE(frozen(gm));
    EXPECT_TRUE(active("Canvas/ControlPanel"));
    EXPECT_TRUE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_TRUE(gm.levelAudio()->enabled());
    EXPECT_EQ(engine.scenes().activeScene()->find(c.stop), nullptr);
}

TEST_P(StopTest, AnyEntrySilencesTheLevelButOnlyThePlayerStartsTheStop) {
    const StopCase& c = GetParam();
    GameManager& gm = boarded(c.mode, c.level);
    enter(c.stop, "AI");
    EXPECT_FALSE(gm.levelAudio()->enabled());
    // The stop has to remain unused after a rival's entry, or the player could drive through it
    // without starting it.
    EXPECT_FALSE(at(c.stop).getComponent<DeerChange>()->isOk);
    EXPECT_FALSE(frozen(gm));
    // The audio is switched back on between entries, so the last check can only pass if the last
    // entry silenced it again.
    gm.levelAudio()->setEnabled(true);
    enter(c.stop);
    gm.levelAudio()->setEnabled(true);
    enter(c.stop);  // after the stop has started, still silenced
    EXPECT_FALSE(gm.levelAudio()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Content, StopTest, ::testing::ValuesIn(kStops),
                         [](const auto& p) { return std::string(p.param.name); });

class TruckBeachRoadTest : public GamePlayTest {};

TEST_F(TruckBeachRoadTest, TheRoadStopPlaysTheRoadSceneAndRevealsThePickup) {
    boarded(AvailableMode::TRUCK_MODE, 8);
    enter("TruckLevels/Level 8/BeachStop");
    // count selects the scene at this level: 1 plays the beach scene and 2, on the second stop,
    // the road scene.
    EXPECT_EQ(at("TruckLevels/Level 8/BeachStop").getComponent<DeerChange>()->count, 1);
    // Lets the beach stop finish and give control back first, so what is seen after the next entry
    // belongs to the road stop.
    runSeconds(5.1);
    EXPECT_FALSE(active("CutScenes/playingArea_CutSCene"));
    enter("TruckLevels/Level 8/RoadStop");
    EXPECT_TRUE(active("CutScenes/RoadArea_CutSCene"));
    EXPECT_FALSE(active("CutScenes/playingArea_CutSCene"));
    EXPECT_TRUE(active("TruckLevels/Level 8/Pickup"));
    EXPECT_EQ(at("TruckLevels/Level 8/RoadStop").getComponent<DeerChange>()->count, 2);
    runSeconds(5.1);
    EXPECT_FALSE(active("CutScenes/RoadArea_CutSCene"));
    EXPECT_TRUE(active("Canvas/ControlPanel"));
}

TEST_F(TruckBeachRoadTest, ACountThatIsNeitherBeachNorRoadLeavesThePlayerHisControls) {
    GameManager& gm = boarded(AvailableMode::TRUCK_MODE, 8);
    // Set before the entry, which is when the stop picks its scene from it.
    at("TruckLevels/Level 8/BeachStop").getComponent<DeerChange>()->count = 4;
    enter("TruckLevels/Level 8/BeachStop");
    // With no scene to play there would be nothing to end the hold, so the player must not be held
    // at all.
    EXPECT_FALSE(gm.player->getComponent<PhysicsBody>()->isKinematic);
    EXPECT_TRUE(active("Canvas/ControlPanel"));
    EXPECT_TRUE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_TRUE(active("TruckLevels/Level 8/RoadStop"));  // the level goes on
    // Matches part of one message among possibly several, so other errors or a longer text do not
    // break the test.
    EXPECT_THAT(log.errors(), ::testing::Contains(::testing::HasSubstr(
                                  "DeerChange on TruckLevels/Level 8/BeachStop: count is 4 at truck level 8")));
    runSeconds(6);
    EXPECT_FALSE(active("CutScenes/playingArea_CutSCene"));
    EXPECT_FALSE(active("CutScenes/RoadArea_CutSCene"));
}

class FlyStopTest : public GamePlayTest {};

TEST_F(FlyStopTest, InFlyModeAStopOnlyHidesItsStagesAtItsFirstFrame) {
    GameManager& gm = boarded(AvailableMode::FLY_MODE, 2);
    SceneObject& root = at("FlyLevels/Level 2");
    // Builds a stop inside an existing fly level, with that level's real pickup as its next stage.
    SceneObject& stopObject = engine.scenes().activeScene()->createObject("Stop", &root);
    // Kept inactive while the components are added and wired, so that giftCollect is already set
    // when the stop first becomes active.
    stopObject.setActive(false);
    auto& stop = stopObject.addComponent<DeerChange>();
    auto& box = stopObject.addComponent<BoxCollider>();
    box.isTrigger = true;
    stop.giftCollect = &at("FlyLevels/Level 2/Pickup");
    stopObject.setActive(true);
    // The stop hides its next stage in its first frame, so one has to run before the check.
    frames(1);
    EXPECT_FALSE(active("FlyLevels/Level 2/Pickup"));
    enter("FlyLevels/Level 2/Stop");
    EXPECT_FALSE(stop.isOk);
    // Elsewhere the player's entry reveals the next stage; here it must change nothing, neither
    // the pickup, nor isOk, nor the player's freedom to move.
    EXPECT_FALSE(active("FlyLevels/Level 2/Pickup"));
    EXPECT_FALSE(gm.player->getComponent<PhysicsBody>()->isKinematic);
}

}  // namespace
}  // namespace yt
