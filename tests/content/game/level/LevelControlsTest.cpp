/*
 * Plays levels through the game fixture and checks what the level's manager does with the clock,
 * the single outcome, pausing, stored progress, leaving, click sounds and ads. A test stores its
 * preferences first, because the set-up reads them, then starts a level, calls an operation or
 * clicks its button, steps frames, and reads back panels, texts and stored keys. The time scale is
 * shared by these steps: a pause sets it to 0 and resuming or leaving must bring it back to 1.
 * Parameterised fixtures repeat one body over modes and levels, with the expected values held in
 * small case structs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/formats/CSBanners.h"
#include "game/level/SFXmanager.h"
#include "platform/kits/ControlInput.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/services/AdService.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

class LevelControlsTest : public GamePlayTest {
protected:
    // A level in play: the objective closed, the timer running.
    GameManager& playing(AvailableMode mode, int level) {
        GameManager& gm = play(mode, level);
        // The objective opens some time after the set-up, so closing it has to wait until it is on
        // the screen; 15 is the limit of that wait.
        runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
        gm.HideObjective();
        if (gm.count == 1) gm.HideObjective();  // a two-page truck objective
        return gm;
    }
    // The path must name an object that carries a Text: the component is used without a check.
    std::string text(const std::string& path) { return at(path).getComponent<Text>()->text; }
    // A running total, so tests take it before an action and compare the difference. It needs a
    // live click player, since the instance is used without a check.
    int clicks() { return SFXmanager::SFXinstance()->Audio->oneShotCount(); }
};

// ---- Coins and timer -------------------------------------------------------------

TEST_F(LevelControlsTest, CoinCountersShowTheStoredBalanceOnTheNextFrame) {
    // Stored before the level starts, so the first check sees a balance read at set-up and the
    // second one a balance read while playing.
    prefs().setInt(keys::currency, 120);
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 0);
    EXPECT_EQ(text("Canvas/TopBar/Coins"), "120");
    prefs().setInt(keys::currency, 130);  // a coin picked up
    // Writing the key changes nothing on the screen by itself; the next frame copies the stored
    // balance into gainCoins and the text.
    frames(1);
    EXPECT_EQ(gm.gainCoins, 130);
    EXPECT_EQ(text("Canvas/TopBar/Coins"), "130");
}

TEST_F(LevelControlsTest, TheTimerWaitsForTheObjectiveThenCountsDownFromThreeMinutes) {
    // Started with play, not playing, so the objective is still open while the seven seconds pass.
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 0);
    runSeconds(7);
    EXPECT_EQ(gm.levelTime(), 180.0f);
    EXPECT_EQ(text("Canvas/TopBar/Timer"), "03:00");
    gm.HideObjective();
    frames(1);  // the step is taken before the text is made
    // One step takes a fraction of a second off 180, and the text drops fractions: 179.98 would
    // read 02:59, not 03:00.
    EXPECT_EQ(text("Canvas/TopBar/Timer"), "02:59");
    EXPECT_EQ(text("Canvas/Pause_Panel/Timer"), "02:59");
}

TEST_F(LevelControlsTest, TimerTexts) {
    GameManager& gm = playing(AvailableMode::SLEDGE_MODE, 0);
    const float step = static_cast<float>(engine.time().deltaTime());
    // The first entry spells out std::pair so that the braces after it take the same type. The
    // values show that seconds are cut, not rounded: 65.5 is one minute and 5.5 seconds, shown as
    // 01:05, and 59.99 stays 00:59.
    for (const auto& [left, shown] : {std::pair{65.5f, "01:05"}, {600.0f, "10:00"}, {59.99f, "00:59"}, {0.5f, "00:00"}}) {
        // The frame takes one step off before it makes the text, so a step is added here and the
        // text is made from the value in the table.
        gm.setLevelTime(left + step);
        frames(1);
        EXPECT_EQ(text("Canvas/TopBar/Timer"), shown) << left;
    }
}

// A plain test without the fixture: clockText is static and needs no engine or level.
TEST(ClockTextTest, NeverBelowZero) {
    for (const auto& [left, shown] : {std::pair{180.0f, "03:00"}, {0.0f, "00:00"}, {-0.5f, "00:00"}, {-61.0f, "00:00"},
                                      {-1e9f, "00:00"}})
        EXPECT_EQ(GameManager::clockText(left), shown) << left;
}

TEST_F(LevelControlsTest, TimeRunningOutShowsTheFailPanelOnEveryFrameAndTheCountGoesOn) {
    GameManager& gm = playing(AvailableMode::TRUCK_MODE, 2);
    // Two and a half steps put the time-out on the third frame: half a step is left after two
    // frames, and minus half a step after three. A whole number of steps would let float rounding
    // decide the frame.
    gm.setLevelTime(static_cast<float>(engine.time().deltaTime()) * 2.5f);
    frames(2);
    EXPECT_FALSE(active("Canvas/Fail_Panel"));
    frames(1);
    EXPECT_TRUE(active("Canvas/Fail_Panel"));
    EXPECT_FALSE(active("Canvas/Map"));
    // Closed by hand to show that the panel is opened again on a later frame, not just once when
    // the count crosses zero.
    at("Canvas/Fail_Panel").setActive(false);
    frames(1);
    EXPECT_TRUE(active("Canvas/Fail_Panel"));
    // The count stood at or below zero before this half second, so it must end near -0.5 or lower;
    // the check against -0.4 leaves room for the step size.
    runSeconds(0.5);
    // The count goes on below zero unseen: the clock stopped at the time-out.
    EXPECT_LT(gm.levelTime(), -0.4f);
    EXPECT_EQ(text("Canvas/TopBar/Timer"), "00:00");
    EXPECT_EQ(text("Canvas/Pause_Panel/Timer"), "00:00");
}

TEST_F(LevelControlsTest, TheClockStopsAtTheDeliveryAndTheEndingRunsPastZeroUnseen) {
    // Enough for the gift, which costs 50 coins at the pickup.
    prefs().setInt(keys::currency, 100);
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    // Short enough to run out during the ending, long enough to reach the delivery: 6.5 less the
    // 5.2 seconds after the pickup leaves about 1.3.
    gm.setLevelTime(6.5f);
    enter("Levels/Level 0/Pickup");
    runSeconds(5.2);
    // Read before the delivery is entered, as the count itself keeps falling through the ending
    // while the shown text must not.
    const std::string atDelivery = GameManager::clockText(gm.levelTime());
    enter("Levels/Level 0/Delivery");
    ASSERT_EQ(gm.outcome(), LevelOutcome::Delivered);
    runUntil([&] { return active("Canvas/Win_Panel"); }, 15);
    EXPECT_LT(gm.levelTime(), 0.0f);
    EXPECT_EQ(text("Canvas/TopBar/Timer"), atDelivery);
    // Without this the comparison above would prove little, because a clock that had run out would
    // show 00:00 as well.
    EXPECT_NE(atDelivery, "00:00");
    EXPECT_FALSE(active("Canvas/Fail_Panel"));
}

TEST_F(LevelControlsTest, AStoppedClockStopsTheTimer) {
    GameManager& gm = playing(AvailableMode::SLEDGE_MODE, 0);
    const float left = gm.levelTime();
    // With the scale at 0 a frame's step is zero, so the time left can be compared exactly even
    // though frames are still run.
    engine.time().setTimeScale(0);
    runSeconds(2);
    EXPECT_EQ(gm.levelTime(), left);
}

// ---- The level's one outcome -------------------------------------------------------

// A lost level stays lost when a boarding's cut-scene ends: no control and
// no pause button come back, and the player stays frozen.
TEST_F(LevelControlsTest, ALostLevelStaysLostForTheEndOfABoarding) {
    GameManager& gm = playing(AvailableMode::SLEDGE_MODE, 0);
    gm.loseLevel(LevelOutcome::OutOfTime);
    // Called directly in place of the cut-scene's end. It has to respect the outcome already set,
    // or the controls would come back over the fail panel.
    gm.restoreControls(true);
    frames(1);
    EXPECT_TRUE(gm.levelLost());
    EXPECT_FALSE(active("Canvas/ControlPanel"));
    EXPECT_TRUE(active("Canvas/Fail_Panel"));
    // Asserted, not just expected: the lines that follow go through these pointers, so the test
    // has to stop here if one is null.
    ASSERT_TRUE(gm.player.get());
    ASSERT_NE(gm.player->getComponent<PhysicsBody>(), nullptr);
    EXPECT_TRUE(gm.player->getComponent<PhysicsBody>()->isKinematic);
}

// A delivery after the level was lost (the rival was first) wins nothing.
TEST_F(LevelControlsTest, ALostLevelStaysLostForALateDelivery) {
    GameManager& gm = playing(AvailableMode::RACING_MODE, 0);
    gm.loseLevel(LevelOutcome::RivalFirst);
    // The first outcome stands: a delivery reported after RivalFirst does not replace it.
    gm.reportDelivery();
    frames(1);
    EXPECT_EQ(gm.outcome(), LevelOutcome::RivalFirst);
    EXPECT_TRUE(gm.levelLost());
}

// Once delivered, a level cannot run out of time.
TEST_F(LevelControlsTest, NoTimeOutAfterADelivery) {
    GameManager& gm = playing(AvailableMode::SLEDGE_MODE, 0);
    gm.reportDelivery();
    // Half a step left means the first of the three frames crosses zero, and the count ends at
    // about minus two and a half steps with the outcome still Delivered.
    gm.setLevelTime(static_cast<float>(engine.time().deltaTime()) / 2);
    frames(3);
    EXPECT_LT(gm.levelTime(), 0.0f);
    EXPECT_EQ(gm.outcome(), LevelOutcome::Delivered);
    EXPECT_FALSE(active("Canvas/Fail_Panel"));
}

// ---- Pause and resume --------------------------------------------------------------

struct AudioCase {
    AvailableMode mode;
    const char* levelRoot;  // whose audio is the level audio, or nullptr in fly mode
};
// GoogleTest finds this by argument-dependent lookup and prints the mode in messages; without it
// the struct would be shown as raw bytes.
void PrintTo(const AudioCase& c, std::ostream* os) { *os << modeName(c.mode); }

class PauseTest : public LevelControlsTest, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(PauseTest, PauseStopsTimeAndTheLevelAudioAndResumeGivesThemBack) {
    const AudioCase& c = GetParam();
    GameManager& gm = playing(c.mode, 4);
    // Null in fly mode, where the manager's levelAudio() is expected to be null too; the audio
    // checks below are skipped then.
    AudioSource* audio = c.levelRoot ? at(c.levelRoot).getComponent<AudioSource>() : nullptr;
    EXPECT_EQ(gm.levelAudio(), audio);
    const int before = clicks();
    // Pressed through the button, so the scene's wiring from button to pause is tested along with
    // the pause itself.
    ASSERT_TRUE(at("Canvas/TopBar/PauseBtn").getComponent<Button>()->click());
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
    EXPECT_FALSE(active("Canvas/Map"));
    EXPECT_EQ(engine.time().timeScale(), 0.0);
    EXPECT_EQ(clicks(), before + 1);
    if (audio) {
        EXPECT_FALSE(audio->enabled());
    }
    // Fly mode has no level audio; the other modes' levels are not touched.
    for (const char* other : {"Levels/Level 4", "RacingLevels/Level 4", "TruckLevels/Level 4"}) {
        // Turned into a std::string because == on two char pointers would compare addresses, not
        // text.
        if (c.levelRoot && std::string(other) == c.levelRoot) continue;
        EXPECT_TRUE(at(other).getComponent<AudioSource>()->enabled()) << other;
    }

    const float left = gm.levelTime();
    runSeconds(1);
    EXPECT_EQ(gm.levelTime(), left);
    // The button has to work while the time scale is 0. Its click is the second one counted since
    // the total was taken.
    ASSERT_TRUE(at("Canvas/Pause_Panel/Resume").getComponent<Button>()->click());
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    EXPECT_FALSE(active("Canvas/Pause_Panel"));
    EXPECT_TRUE(active("Canvas/Map"));
    EXPECT_EQ(clicks(), before + 2);
    if (audio) {
        EXPECT_TRUE(audio->enabled());
    }
}

// A suite of its own so that it can leave out fly mode, whose levelRoot is null and cannot be
// looked up. Deriving from PauseTest shares the fixture and the parameter type but does not run
// PauseTest's tests again.
class ResumeAudioTest : public PauseTest {};

TEST_P(ResumeAudioTest, ResumeEnablesTheLevelAudioEvenWhenATriggerHadDisabledIt) {
    const AudioCase& c = GetParam();
    GameManager& gm = playing(c.mode, 4);
    AudioSource* audio = at(c.levelRoot).getComponent<AudioSource>();
    audio->setEnabled(false);  // as a pickup's cut-scene does
    // Resume turns the audio on whatever its state was before the pause; it does not put back a
    // remembered state, so here it ends enabled although it was disabled when the pause began.
    gm.Pause_Game();
    gm.Resume_Game();
    EXPECT_TRUE(audio->enabled());
}

INSTANTIATE_TEST_SUITE_P(EveryMode, PauseTest,
                         ::testing::Values(AudioCase{AvailableMode::SLEDGE_MODE, "Levels/Level 4"},
                                           AudioCase{AvailableMode::RACING_MODE, "RacingLevels/Level 4"},
                                           AudioCase{AvailableMode::TRUCK_MODE, "TruckLevels/Level 4"},
                                           AudioCase{AvailableMode::FLY_MODE, nullptr}),
                         [](const auto& p) { return std::string(modeName(p.param.mode)); });
INSTANTIATE_TEST_SUITE_P(DrivingModes, ResumeAudioTest,
                         ::testing::Values(AudioCase{AvailableMode::SLEDGE_MODE, "Levels/Level 4"},
                                           AudioCase{AvailableMode::RACING_MODE, "RacingLevels/Level 4"},
                                           AudioCase{AvailableMode::TRUCK_MODE, "TruckLevels/Level 4"}),
                         [](const auto& p) { return std::string(modeName(p.param.mode)); });

// ---- Next level, replay, home ---------------------------------------------------------

struct NextCase {
    const char* name;
    AvailableMode mode;
    int level;     // the level played (the current-level key)
    int progress;  // the progress key before
    int progressAfter;
    // The two flags as expected after Next, and the coins that Next adds to the 100 stored at the
    // start.
    int bagi1, bagi2, coins;
};
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class NextLevelTest : public LevelControlsTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevelTest, NextStoresProgressAndLoadsTheFollowingLevel) {
    const NextCase& c = GetParam();
    // The names of the mode's own progress and current-level keys, so that one body serves the
    // four modes.
    const SavedProgress::ModeKeys& k = SavedProgress::of(c.mode);
    prefs().setInt(k.progress, c.progress);
    prefs().setInt(keys::currency, 100);
    GameManager& gm = playing(c.mode, c.level);
    engine.time().setTimeScale(0);  // as the win leaves it
    gm.Next_Level();
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    // The progress becomes the greater of its old value and the level after the played one: level
    // 2 with progress 5 stays at 5, level 7 with progress 2 goes to 8. The current level below has
    // no such rule and moves on to 3 or 8, replay or not.
    EXPECT_EQ(prefs().getInt(k.progress), c.progressAfter);
    EXPECT_EQ(prefs().getInt(k.currentLevel), c.level + 1);
    EXPECT_EQ(prefs().getInt(keys::bagi1), c.bagi1);
    EXPECT_EQ(prefs().getInt(keys::bagi2), c.bagi2);
    EXPECT_EQ(prefs().getInt(keys::currency), 100 + c.coins);
    EXPECT_TRUE(active("Canvas/LoadingToGameplay_Panel"));
    // The loading panel reloads the scene on the next level.
    runUntil([&] { return GameManager::instance() && GameManager::instance() != &gm; });
    // From here on gm belongs to the scene that was replaced and must not be used; the wait above
    // compares just its address. The frame gives the new manager time to set its level up.
    frames(1);
    ASSERT_NE(GameManager::instance(), nullptr);
    // levelRoot() is null in fly mode, so the name is taken from currentLevel_Fly there.
    EXPECT_EQ(GameManager::instance()->levelRoot() ? GameManager::instance()->levelRoot()->name()
                                                    : GameManager::instance()->currentLevel_Fly->name(),
              "Level " + std::to_string(c.level + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NextLevelTest,
    ::testing::Values(NextCase{"sledge0", AvailableMode::SLEDGE_MODE, 0, 0, 1, 0, 0, 0},
                      NextCase{"sledge5SetsBagi1", AvailableMode::SLEDGE_MODE, 5, 5, 6, 1, 0, 0},
                      NextCase{"sledge8SetsBagi2", AvailableMode::SLEDGE_MODE, 8, 8, 9, 0, 1, 0},
                      // A replayed level unlocks nothing new: the progress only rises to the level after it.
                      NextCase{"sledgeReplayOfLevel2", AvailableMode::SLEDGE_MODE, 2, 5, 5, 0, 0, 0},
                      NextCase{"racingReplayOfLevel4", AvailableMode::RACING_MODE, 4, 5, 5, 0, 0, 0},
                      // Unlocked by a video beyond the progress: the level after it is reached.
                      NextCase{"sledgeUnlockedByVideo", AvailableMode::SLEDGE_MODE, 7, 2, 8, 0, 0, 0},
                      NextCase{"racing5SetsBagi1", AvailableMode::RACING_MODE, 5, 5, 6, 1, 0, 0},
                      NextCase{"racing8SetsBagi2", AvailableMode::RACING_MODE, 8, 8, 9, 0, 1, 0},
                      NextCase{"truck5SetsNoFlag", AvailableMode::TRUCK_MODE, 5, 5, 6, 0, 0, 0},
                      NextCase{"truck8SetsNoFlag", AvailableMode::TRUCK_MODE, 8, 8, 9, 0, 0, 0},
                      NextCase{"flyAdds50Coins", AvailableMode::FLY_MODE, 5, 5, 6, 0, 0, 50}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelControlsTest, ReplayAfterAWinStoresNothingAndSetsUpTheSameLevel) {
    // The key names are written out here instead of taken from SavedProgress, so a changed name in
    // the stored data makes this test fail.
    prefs().setInt("SL", 4);
    GameManager& gm = playing(AvailableMode::SLEDGE_MODE, 4);
    // Replay has to restore the scale itself: the loading panel runs on scaled time and would
    // never finish at 0.
    engine.time().setTimeScale(0);
    const int before = clicks();
    gm.Replay_Level();
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(active("Canvas/LoadingToGameplay_Panel"));
    runUntil([&] { return GameManager::instance() != &gm; });
    frames(1);
    EXPECT_EQ(prefs().getInt("SL"), 4);
    EXPECT_EQ(prefs().getInt("SledgeLevel"), 4);
    // Compares addresses within the newly loaded scene: the new manager must have picked the
    // object at Level 4 as its level.
    EXPECT_EQ(GameManager::instance()->currentLevel.get(), &at("Levels/Level 4"));
}

TEST_F(LevelControlsTest, HomeLoadsTheMainMenuAndStoresNothing) {
    GameManager& gm = playing(AvailableMode::RACING_MODE, 2);
    engine.time().setTimeScale(0);
    gm.Home();
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    EXPECT_TRUE(active("Canvas/LoadingToMain_Panel"));
    runUntil([&] { return engine.scenes().activeSceneName() == "MainMenu"; });
    EXPECT_EQ(engine.scenes().activeSceneName(), "MainMenu");
    // The 2 was stored when the level was started and RL was never set, so going home must leave
    // them at 2 and 0.
    EXPECT_EQ(prefs().getInt("RacingLevel"), 2);
    EXPECT_EQ(prefs().getInt("RL"), 0);
}

// ---- The win -------------------------------------------------------------------------------

struct WinCase {
    const char* name;
    AvailableMode mode;
    // In order: the level played, the progress before the win, then the progress and the first
    // flag expected after it.
    int level, progress, progressAfter, bagi1;
};
void PrintTo(const WinCase& c, std::ostream* os) { *os << c.name; }

class WinTest : public LevelControlsTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinTest, AWinUnlocksTheLevelAfterItWhateverIsPressedNext) {
    const WinCase& c = GetParam();
    const SavedProgress::ModeKeys& k = SavedProgress::of(c.mode);
    prefs().setInt(k.progress, c.progress);
    GameManager& gm = playing(c.mode, c.level);
    // Shows the win without a ride. The progress is stored at this moment, which is why pressing
    // Home afterwards loses nothing.
    gm.showWin();
    EXPECT_TRUE(active("Canvas/Win_Panel"));
    EXPECT_EQ(prefs().getInt(k.progress), c.progressAfter);
    EXPECT_EQ(prefs().getInt(keys::bagi1), c.bagi1);
    EXPECT_EQ(prefs().getInt(k.currentLevel), c.level) << "only Next moves the level on";
    gm.Home();
    EXPECT_EQ(prefs().getInt(k.progress), c.progressAfter);
}

// The last case is the upper limit: winning level 9 does not store 10, since there is no level
// after it, and the progress stays 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinTest,
    ::testing::Values(WinCase{"sledgeLevel1", AvailableMode::SLEDGE_MODE, 1, 1, 2, 0},
                      WinCase{"sledgeReplayOfLevel2", AvailableMode::SLEDGE_MODE, 2, 5, 5, 0},
                      WinCase{"racingLevel5SetsBagi1", AvailableMode::RACING_MODE, 5, 5, 6, 1},
                      WinCase{"truckLevel5SetsNoFlag", AvailableMode::TRUCK_MODE, 5, 5, 6, 0},
                      WinCase{"flyLevel0", AvailableMode::FLY_MODE, 0, 0, 1, 0},
                      WinCase{"theLastLevelStaysTheLast", AvailableMode::SLEDGE_MODE, 9, 9, 9, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelControlsTest, TheWinPanelShowsWhatTheLevelEarnedAndTheBalance) {
    prefs().setInt(keys::currency, 100);
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    for (const char* coin : {"Levels/Level 0/Coins/Coin 0", "Levels/Level 0/Coins/Coin 1"}) enter(coin);
    enter("Levels/Level 0/Pickup");
    // 100 to start with, plus 20 for the two coins, less 50 for the gift, makes 70. The panel
    // keeps these apart: Coins shows the 20 earned and the summary shows the price and the
    // balance.
    ASSERT_EQ(prefs().getInt(keys::currency), 70);
    gm.showWin();
    EXPECT_EQ(text("Canvas/Win_Panel/Title"), "Gift delivered!");
    EXPECT_EQ(text("Canvas/Win_Panel/Coins"), "20");
    EXPECT_EQ(text("Canvas/Win_Panel/Summary"), "Gift -50 · Your coins 70");
}

TEST_F(LevelControlsTest, ARaceWonSaysSoWithThePlaceAndTheTime) {
    prefs().setInt(keys::currency, 100);
    GameManager& gm = boarded(AvailableMode::RACING_MODE, 0);
    runSeconds(10);
    enter("RacingLevels/Level 0/Pickup");
    runSeconds(5.2);
    enter("RacingLevels/Level 0/Delivery");
    // Taken at the delivery, before the wait for the panel, so the ending is not part of the race
    // time.
    const std::string raceTime = GameManager::clockText(gm.raceSeconds());
    runUntil([&] { return active("Canvas/Win_Panel"); }, 15);
    EXPECT_EQ(text("Canvas/Win_Panel/Title"), "Race won!");
    EXPECT_EQ(text("Canvas/Win_Panel/Summary"), "1st place in " + raceTime + " · Gift -50 · Your coins 50");
    // Pins the time to a fixed value, as the summary was only compared with the manager's own
    // clock: 10 and 5.2 seconds are 15.2, shown as 00:15.
    EXPECT_EQ(raceTime, "00:15");
}

// ---- Leaving -------------------------------------------------------------------------------

struct LeaveCase {
    const char* name;
    AvailableMode mode;
    // A pointer to the member function that leaves the level, so the same body can go through Home
    // or Replay_Level.
    void (GameManager::*leave)();
    const char* loadingPanel;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveTest : public LevelControlsTest, public ::testing::WithParamInterface<LeaveCase> {};

// The player chose to leave from the pause panel, the throttle still held:
// for the whole loading panel nothing of the level moves or counts.
TEST_P(LeaveTest, LeavingFromThePausePanelStandsTheLevelStill) {
    const LeaveCase& c = GetParam();
    prefs().setInt(keys::currency, 100);
    GameManager& gm = boarded(c.mode, 0);
    // Makes sure that the mode's control panel was on to begin with; otherwise finding it off at
    // the end would say nothing.
    ASSERT_TRUE(active(c.mode == AvailableMode::FLY_MODE ? "Canvas/FlyControlPanel" : "Canvas/ControlPanel"));
    ControlInput& in = ControlInput::of(engine);
    // Both the throttle and the fly stick are held, so the set-up is the same for the modes on the
    // ground and in the air.
    in.throttle = 1;
    in.fly = {0, 1};
    runSeconds(1);
    gm.Pause_Game();
    (gm.*c.leave)();
    EXPECT_EQ(engine.time().timeScale(), 1.0) << "the loading panel runs on scaled time";
    SceneObject& player = *gm.player;
    // This local hides the fixture's at(), which is why the lookups of the rivals are written
    // this->at.
    const Vector3 at = player.transform().position();
    const float left = gm.levelTime();
    const int coins = prefs().getInt(keys::currency);
    std::vector<Vector3> rivals;
    // Just the race has opponents. They are stored in the order Jingle, Twinkle, and the loop at
    // the end relies on it to match index with name.
    if (c.mode == AvailableMode::RACING_MODE)
        for (const char* r : {"Jingle", "Twinkle"})
            rivals.push_back(this->at(std::string("RacingLevels/Level 0/Opponents/") + r).transform().position());
    // Has to be shorter than the loading panel, or the scene would be replaced and player would
    // refer to an object that is gone; the next line asserts that the panel is still up.
    runSeconds(2.5);
    ASSERT_TRUE(active(c.loadingPanel)) << "still loading";
    // An exact comparison: standing still means no movement at all, even though time runs at scale
    // 1 and the input is still held.
    EXPECT_EQ(player.transform().position(), at);
    EXPECT_EQ(gm.levelTime(), left);
    EXPECT_EQ(prefs().getInt(keys::currency), coins);
    EXPECT_FALSE(active("Canvas/ControlPanel"));
    EXPECT_FALSE(active("Canvas/FlyControlPanel"));
    for (std::size_t i = 0; i < rivals.size(); ++i)
        EXPECT_EQ(this->at(std::string("RacingLevels/Level 0/Opponents/") + (i == 0 ? "Jingle" : "Twinkle")).transform().position(),
                  rivals[i]);
    in.release();
}

// Each mode appears once, with Home and Replay_Level shared out between them, and each way of
// leaving is paired with the loading panel it opens.
INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveTest,
    ::testing::Values(LeaveCase{"sledgeHome", AvailableMode::SLEDGE_MODE, &GameManager::Home, "Canvas/LoadingToMain_Panel"},
                      LeaveCase{"racingReplay", AvailableMode::RACING_MODE, &GameManager::Replay_Level, "Canvas/LoadingToGameplay_Panel"},
                      LeaveCase{"truckHome", AvailableMode::TRUCK_MODE, &GameManager::Home, "Canvas/LoadingToMain_Panel"},
                      LeaveCase{"flyReplay", AvailableMode::FLY_MODE, &GameManager::Replay_Level, "Canvas/LoadingToGameplay_Panel"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- The click player ------------------------------------------------------------------

TEST_F(LevelControlsTest, TheFirstClickPlayerSurvivesLoadsAndLaterCopiesRemoveThemselves) {
    play(AvailableMode::SLEDGE_MODE, 0);
    // Kept across the next load and used again at the end, which is valid because this object
    // outlives its scene.
    SFXmanager* first = SFXmanager::SFXinstance();
    ASSERT_NE(first, nullptr);
    play(AvailableMode::SLEDGE_MODE, 1);
    EXPECT_EQ(SFXmanager::SFXinstance(), first);
    std::size_t players = 0;
    // Walks the live objects instead of asking for the instance, so a second copy that failed to
    // remove itself would be counted. The bool adds 1 for each object that has the component.
    engine.forEachLiveObject([&](SceneObject& o) { players += o.getComponent<SFXmanager>() != nullptr; });
    EXPECT_EQ(players, 1u);
    GameManager::instance()->SFXsound();
    EXPECT_EQ(first->Audio->lastOneShot().name, "Click");
}

TEST_F(LevelControlsTest, ClickOperationsWithoutAClickPlayerPlayNothing) {
    GameManager& gm = load(AvailableMode::SLEDGE_MODE, 0);
    at("SFXmanager").destroy();
    // The frame lets the destruction take effect before the instance is read as null.
    frames(1);
    ASSERT_EQ(SFXmanager::SFXinstance(), nullptr);
    gm.SFXsound();
    gm.Pause_Game();
    gm.Resume_Game();
    // Getting here shows that the click, the pause and the resume ran through without a player,
    // and that the resume still did its work.
    EXPECT_TRUE(active("Canvas/Map"));
}

// ---- With the ad layer --------------------------------------------------------------------

class LevelAdsTest : public LevelControlsTest {
protected:
    std::size_t shownInterstitials() {
        std::size_t n = 0;
        // rfind with position 0 can match at the very start only, so this is a starts-with test,
        // and the bool adds 1 for each match.
        for (const std::string& r : AdService::of(engine).requests()) n += r.rfind("show Interstitial", 0) == 0;
        return n;
    }
};

TEST_F(LevelAdsTest, TheSetupHandsTheFacadeTheStandardBannerAtTheTop) {
    settleInMainMenu();
    CSBanners& banners = *CSBanners::Instance();
    // Set to values unlike the expected ones on purpose: without this the checks would also pass
    // if the set-up handed over nothing.
    banners.CurrentSimpleBannerPosition = AdPosition::BottomRight;
    banners.CurrentSimpleBannerSize = AdSize::mediumRectangle();
    banners.CurrentBannerTypeIsAdaptive = true;
    play(AvailableMode::TRUCK_MODE, 0);
    EXPECT_EQ(banners.CurrentSimpleBannerPosition, AdPosition::Top);
    EXPECT_EQ(banners.CurrentSimpleBannerSize, AdSize::banner());
    EXPECT_FALSE(banners.CurrentBannerTypeIsAdaptive);
}

TEST_F(LevelAdsTest, LeavingOrPausingTheLevelAsksForAnInterstitial) {
    settleInMainMenu();
    GameManager& gm = playing(AvailableMode::SLEDGE_MODE, 0);
    // Counted once the level is in play, so interstitials shown on the way there do not matter and
    // the pause must add exactly one.
    const std::size_t before = shownInterstitials();
    gm.Pause_Game();
    runSeconds(4);
    EXPECT_EQ(shownInterstitials(), before + 1);
}

TEST_F(LevelAdsTest, TheLargeBannerOpsShowAndHideIt) {
    settleInMainMenu();
    GameManager& gm = playing(AvailableMode::SLEDGE_MODE, 0);
    gm.LargeBanner();
    EXPECT_TRUE(CSBanners::Instance()->BigbannerBeingShown);
    // The same call that asks for the small banner takes the large one away, so no separate hide
    // is needed.
    gm.SmartBanner();
    EXPECT_FALSE(CSBanners::Instance()->BigbannerBeingShown);
}

struct SkipCase {
    AvailableMode mode;
    int level;
    // Expected after the reward: the racing level's key, RL, and the first flag. The other modes
    // have 0, 5 and 0, the values that stood before it.
    int racingLevelAfter, rlAfter, bagi1;
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << modeName(c.mode); }

class SkipRewardTest : public LevelAdsTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipRewardTest, TheSkipRewardMovesOnlyARacingLevelOn) {
    const SkipCase& c = GetParam();
    settleInMainMenu();
    // Stored for each mode, not just racing, so that a skip elsewhere that moved the racing
    // progress would show as 6.
    prefs().setInt("RL", 5);
    GameManager& gm = playing(c.mode, c.level);
    gm.Pause_Game();  // time scale 0 while the video shows
    // The pause asks for an interstitial of its own, so some seconds pass before the skip video is
    // requested.
    runSeconds(4);
    gm.AdSkipButton();
    // The scale going back to 1 is the sign that the reward has been handled; in each mode the
    // level must not stay stopped, even where nothing is moved on.
    runUntil([&] { return engine.time().timeScale() == 1.0; }, 10);
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    EXPECT_EQ(prefs().getInt("RacingLevel"), c.racingLevelAfter);
    EXPECT_EQ(prefs().getInt("RL"), c.rlAfter);
    EXPECT_EQ(prefs().getInt(keys::bagi1), c.bagi1);
    EXPECT_EQ(prefs().getInt(SavedProgress::of(c.mode).currentLevel), c.mode == AvailableMode::RACING_MODE ? c.racingLevelAfter : c.level);
}

// For racing the skip has the same effect as finishing level 5 with Next: the current level and RL
// go from 5 to 6 and the first flag is set.
INSTANTIATE_TEST_SUITE_P(Modes, SkipRewardTest,
                         ::testing::Values(SkipCase{AvailableMode::RACING_MODE, 5, 6, 6, 1},
                                           SkipCase{AvailableMode::SLEDGE_MODE, 5, 0, 5, 0},
                                           SkipCase{AvailableMode::TRUCK_MODE, 5, 0, 5, 0},
                                           SkipCase{AvailableMode::FLY_MODE, 5, 0, 5, 0}),
                         [](const auto& p) { return std::string(modeName(p.param.mode)); });

TEST_F(LevelAdsTest, ASkipRewardThatArrivesAfterItsLevelIsGoneIsDropped) {
    settleInMainMenu();
    prefs().setInt("RL", 5);
    GameManager& gm = playing(AvailableMode::RACING_MODE, 5);
    gm.AdSkipButton();
    // gm goes away with its scene, so nothing below uses it; the reward has to notice the same.
    engine.scenes().load("MainMenu");  // the level is left while the video plays
    runSeconds(6);
    // Both keys held 5 before the video; a reward still applied after the load would have made
    // them 6.
    EXPECT_EQ(prefs().getInt("RacingLevel"), 5);
    EXPECT_EQ(prefs().getInt("RL"), 5);
}

}  // namespace
}  // namespace yt
