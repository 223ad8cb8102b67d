/*
 * Checks what happens when something enters a level's delivery point. A player's entry freezes the
 * vehicle, hides the controls and plays the ending, and the win panel follows twelve seconds
 * later; in racing, a rival who enters first fails the level at once. The delivery point starts
 * hidden, so most tests show it directly and skip the pickup, while the race test reveals it
 * through the pickup with the rivals already there. Whichever arrival counts first settles the
 * result, and later entries must not change it.
 */
#include <gtest/gtest.h>

#include "game/interactions/Gift_Deliever.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/AudioSource.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

struct DeliveryCase {
    AvailableMode mode;
    const char* level;    // level index 5's root
    const char* ending;   // its ending cut-scene
    const char* controls; // the controls the delivery hides
    int audio;            // the level audio after the entry: 0 off, 1 on, -1 no level audio
};
void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << modeName(c.mode); }

// Holds one row per mode, because the test names are made from the mode alone and GoogleTest
// refuses duplicate names.
const DeliveryCase kDeliveries[] = {
    {AvailableMode::SLEDGE_MODE, "Levels/Level 5", "Levels/Level 5/Ending_CutScene", "Canvas/ControlPanel", 0},
    {AvailableMode::RACING_MODE, "RacingLevels/Level 5", "RacingLevels/Level 5/Ending_CutScene", "Canvas/ControlPanel", 0},
    {AvailableMode::TRUCK_MODE, "TruckLevels/Level 5", "TruckLevels/Level 5/EndingCutScene", "Canvas/ControlPanel", 1},
    {AvailableMode::FLY_MODE, "FlyLevels/Level 5", "FlyLevels/Level 5/Ending_CutScene", "Canvas/FlyControlPanel", -1},
};

class DeliveryTest : public GamePlayTest, public ::testing::WithParamInterface<DeliveryCase> {
protected:
    std::string delivery() { return std::string(GetParam().level) + "/Delivery"; }
    // Shows the delivery point without playing the pickup, so no coins are needed, and lets one
    // frame pass before a test enters it.
    GameManager& atTheDelivery() {
        GameManager& gm = boarded(GetParam().mode, 5);
        at(delivery()).setActive(true);
        frames(1);
        return gm;
    }
};

TEST_P(DeliveryTest, ThePlayerArrivingPlaysTheEndingThenWinsAfterTwelveSeconds) {
    const DeliveryCase& c = GetParam();
    GameManager& gm = atTheDelivery();
    // Switched on first so that the later check for hidden controls cannot pass merely because
    // they were off already.
    if (c.mode == AvailableMode::FLY_MODE) at(c.controls).setActive(true);
    AudioSource* audio = at(c.level).getComponent<AudioSource>();
    // Starts the audio in the opposite state to the expected one: a row with 0 begins switched on,
    // a row with 1 begins switched off. An entry that left the audio alone would then fail the
    // check.
    if (audio) audio->setEnabled(c.audio == 0);  // so that the rule shows
    enter(delivery());
    EXPECT_TRUE(active(c.ending));
    EXPECT_TRUE(gm.player->getComponent<PhysicsBody>()->isKinematic);
    EXPECT_FALSE(active("Canvas/Map"));
    EXPECT_FALSE(active(c.controls));
    EXPECT_FALSE(active("Canvas/TopBar/PauseBtn"));
    if (audio) {
        EXPECT_EQ(audio->enabled(), c.audio == 1);
    }
    // The level timer keeps running through the ending.
    const float left = gm.levelTime();
    // Together with the 0.2 s below this brackets the win: not yet at 11.9 s, shown by 12.1 s.
    runSeconds(11.9);
    EXPECT_FALSE(active("Canvas/Win_Panel"));
    EXPECT_LT(gm.levelTime(), left - 11.8f);
    runSeconds(0.2);
    EXPECT_TRUE(active("Canvas/Win_Panel"));
    EXPECT_FALSE(active(c.ending));
    EXPECT_EQ(engine.time().timeScale(), 0.0);
    // Read after the win has set the time scale to zero, so a further second of running must leave
    // it exactly equal.
    const float stopped = gm.levelTime();
    runSeconds(1);
    EXPECT_EQ(gm.levelTime(), stopped);
    // The removal waits on game time, which the win has stopped.
    EXPECT_NE(engine.scenes().activeScene()->find(delivery()), nullptr);
}

TEST_P(DeliveryTest, OnlyThePlayerDeliversAndOnlyOnce) {
    const DeliveryCase& c = GetParam();
    atTheDelivery();
    // Racing is left out because a rival's arrival there fails the level, which RaceFinishTest
    // covers.
    if (c.mode != AvailableMode::RACING_MODE) {
        enter(delivery(), "AI");  // an opponent outside racing is ignored
        EXPECT_FALSE(at(delivery()).getComponent<Gift_Deliever>()->isOk);
        EXPECT_FALSE(active("Canvas/Fail_Panel"));
    }
    enter(delivery(), "Untagged");
    EXPECT_FALSE(at(delivery()).getComponent<Gift_Deliever>()->isOk);
    enter(delivery());
    EXPECT_TRUE(at(delivery()).getComponent<Gift_Deliever>()->isOk);
    runSeconds(6);
    enter(delivery());  // a second entry does not start the twelve seconds again
    // 6 + 6.2 = 12.2 s after the first entry the win is due; had the second entry restarted the
    // wait, it would come only at 18 s.
    runSeconds(6.2);
    EXPECT_TRUE(active("Canvas/Win_Panel"));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, DeliveryTest, ::testing::ValuesIn(kDeliveries),
                         [](const auto& p) { return std::string(modeName(p.param.mode)); });

// Starts at the finish of a race, with the delivery point shown and nobody arrived yet.
class RaceFinishTest : public GamePlayTest {
protected:
    void SetUp() override {
        GamePlayTest::SetUp();
        boarded(AvailableMode::RACING_MODE, 2);
        at("RacingLevels/Level 2/Delivery").setActive(true);
        frames(1);
    }
};

// Kept apart from RaceFinishTest because its race has to begin with the delivery point still
// hidden.
class RaceTest : public GamePlayTest {};

TEST_F(RaceTest, RivalsWhoReachTheFinishFirstWinTheRaceForAPlayerStandingStill) {
    prefs().setInt(keys::currency, 100);
    GameManager& gm = boarded(AvailableMode::RACING_MODE, 4);
    runSeconds(70);  // the rivals drive their route to the delivery point and wait there
    // Waiting at the finish does not count while the delivery point is hidden; the player's pickup
    // below is what exposes the rivals to it.
    EXPECT_FALSE(active("Canvas/Fail_Panel"));
    enter("RacingLevels/Level 4/Pickup");
    runSeconds(0.2);  // the delivery point appears around the rivals
    EXPECT_TRUE(active("Canvas/Fail_Panel"));
    EXPECT_FALSE(active("Canvas/Win_Panel"));
    // Time left on the level timer shows that the rivals caused the failure and not the timer
    // running out.
    EXPECT_GT(gm.levelTime(), 0);
}

TEST_F(RaceFinishTest, AnOpponentArrivingFirstLosesTheLevelAtOnce) {
    GameManager& gm = *GameManager::instance();
    enter("RacingLevels/Level 2/Delivery", "AI");
    EXPECT_TRUE(active("Canvas/Fail_Panel"));
    EXPECT_FALSE(active("Canvas/Map"));
    EXPECT_FALSE(active("Canvas/ControlPanel"));
    EXPECT_FALSE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_TRUE(gm.player->getComponent<PhysicsBody>()->isKinematic);
    EXPECT_FALSE(at("RacingLevels/Level 2").getComponent<AudioSource>()->enabled());
    // Losing leaves game time running, unlike winning, so the 13 seconds below really pass and
    // would bring up a win if the player's late entry had started one.
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    enter("RacingLevels/Level 2/Delivery");
    runSeconds(13);
    EXPECT_FALSE(active("Canvas/Win_Panel"));
    EXPECT_FALSE(active("RacingLevels/Level 2/Ending_CutScene"));
}

TEST_F(RaceFinishTest, ThePlayerArrivingFirstWinsWhateverArrivesAfter) {
    enter("RacingLevels/Level 2/Delivery");
    enter("RacingLevels/Level 2/Delivery", "AI");
    EXPECT_FALSE(active("Canvas/Fail_Panel"));
    runSeconds(12.1);
    EXPECT_TRUE(active("Canvas/Win_Panel"));
    EXPECT_FALSE(active("Canvas/Fail_Panel"));
}

}  // namespace
}  // namespace yt
