/*
 * Checks the level panel of the main menu: which levels are open, which one shines, what choosing
 * a level stores and where it leads, and how a rewarded video opens a locked level. A test writes
 * its progress into the store, opens the menu with openMenu(), and picks a mode with choose(),
 * which waits for the loading panel and returns the panel's LevelSelection. Tests of the video
 * that need ads open the menu through the splash and wait for the interstitial to close before
 * asking for one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "menus/LevelSelection.h"
#include "menus/MainMenuManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

// The level panel of the content's main menu.
class LevelSelectionTest : public test::GamePlayTest {
protected:
    // Set by openMenu() and used by choose(), so openMenu() has to come first. The component
    // belongs to the loaded scene.
    ModeSelection* modes = nullptr;
    double adSeconds = 0;  // how long the mode choice's interstitial holds the menu

    // The main menu with its mode panel; `settled` goes through the splash so
    // that the ad layer is up.
    void openMenu(bool settled = false) {
        if (settled) settleInMainMenu();
        else engine.scenes().load("MainMenu");
        frames(1);
        modes = at("Canvas/ModePanel").getComponent<ModeSelection>();
        // With the layer up, the mode choice shows an interstitial (0.1 s to
        // come, 2 s on screen), and the menu stands still behind it.
        adSeconds = settled ? 2.1 : 0;
    }
    // Selects a mode as its card does and waits for the level panel.
    LevelSelection& choose(void (ModeSelection::*select)()) {
        // Opens the mode panel whatever state it is in, so a test can call choose() several times
        // without going back through the menu.
        at("Canvas/ModePanel").setActive(true);
        (modes->*select)();
        EXPECT_TRUE(active("Canvas/loadingToLevels"));
        // 1.6 s sees the loading panel through. With the ad layer up this becomes 3.7 s, because
        // the menu's clock stands still behind the interstitial.
        runSeconds(1.6 + adSeconds);
        EXPECT_TRUE(active("Canvas/LevelSelectPanel"));
        frames(1);  // the panel's first frame sets the highlight
        return *at("Canvas/LevelSelectPanel").getComponent<LevelSelection>();
    }
    std::string level(int i) { return "Canvas/LevelSelectPanel/Level " + std::to_string(i); }
    // Whether a level can be pressed and whether its lock is drawn are read from different
    // objects, so the tests check both and notice if the two disagree.
    bool unlocked(int i) { return at(level(i)).getComponent<Button>()->interactable; }
    bool locked(int i) { return at(level(i) + "/Lock").activeSelf(); }
    bool highlighted(int i) { return at(level(i)).getComponent<Animator>()->enabled(); }
    // The interstitial of the mode choice covers the panel until it closes.
    void untilTheInterstitialHasClosed() {
        runUntil([] { return !CSUtility::Instance()->isFullScreenAdOnScreen(); });
    }
};

struct LockCase {
    // The number stored as the mode's progress. It may lie beyond the last level.
    int progress;
    // Index of the highest level that is open. All those below it are open as well.
    int lastUnlocked;
    int highlight;
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << "progress " << c.progress; }

class LockTest : public LevelSelectionTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockTest, LevelsBeyondTheProgressAreLockedAndTheHighestUnlockedShines) {
    const LockCase& c = GetParam();
    // Stored before the menu is opened, so the panel finds it when it works out the locks.
    prefs().setInt("TL", c.progress);
    openMenu();
    choose(&ModeSelection::SelectTruckMode);
    EXPECT_EQ(ModeSelection::selected(), AvailableMode::TRUCK_MODE);
    for (int i = 0; i < 10; ++i) {
        // With progress 4, levels 0 to 4 can be pressed and show no lock, while 5 to 9 are locked,
        // and level 4 alone shines. Progress 12 opens all ten, and the highlight stops at level 9.
        EXPECT_EQ(unlocked(i), i <= c.lastUnlocked) << i;
        EXPECT_EQ(locked(i), i > c.lastUnlocked) << i;
        EXPECT_EQ(highlighted(i), i == c.highlight) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, LockTest,
                         ::testing::Values(LockCase{0, 0, 0}, LockCase{4, 4, 4}, LockCase{12, 9, 9}),
                         [](const auto& p) { return "progress" + std::to_string(p.param.progress); });

TEST_F(LevelSelectionTest, AnotherModeRelocksTheButtonsButTheHighlightStaysWhereItWasSet) {
    prefs().setInt("SL", 6);
    prefs().setInt("FL", 1);
    openMenu();
    choose(&ModeSelection::SelectSledgeMode);
    EXPECT_TRUE(unlocked(6));
    // Closed so that the next choose() really opens the panel again, which is when the locks are
    // worked out afresh.
    at("Canvas/LevelSelectPanel").setActive(false);
    choose(&ModeSelection::SelectFlyMode);
    EXPECT_TRUE(unlocked(1));
    EXPECT_FALSE(unlocked(2));
    // The locks now follow the fly progress of 1, but the highlight was set on the panel's first
    // frame and is still on level 6, even though that level is locked in this mode.
    EXPECT_TRUE(highlighted(6));
    EXPECT_FALSE(highlighted(1));
}

struct ChoiceCase {
    // The method a mode's card calls; choose() invokes it on the ModeSelection that openMenu()
    // found.
    void (ModeSelection::*select)();
    AvailableMode mode;
    const char* key;
    // The loading panel that is to appear once the level is chosen.
    const char* loading;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << modeName(c.mode); }

class ChoiceTest : public LevelSelectionTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, ChoosingALevelStoresItAndGoesOn) {
    const ChoiceCase& c = GetParam();
    // Progress 9 opens every level, so level 5 may be chosen in each mode.
    prefs().setInt(SavedProgress::of(c.mode).progress, 9);
    openMenu();
    LevelSelection& panel = choose(c.select);
    panel.SelectLevel(5);
    EXPECT_EQ(prefs().getInt(c.key), 5);
    EXPECT_TRUE(active(c.loading));
    // Sledge mode goes on to the choice of vehicle and the others straight to the level, so the
    // loading panel for the other way has to stay off.
    for (const char* other : {"Canvas/loadingToVehicles", "Canvas/loadingToGameplay"})
        if (std::string(other) != c.loading) {
            EXPECT_FALSE(active(other)) << other;
        }
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, ChoiceTest,
    ::testing::Values(
        ChoiceCase{&ModeSelection::SelectSledgeMode, AvailableMode::SLEDGE_MODE, "SledgeLevel", "Canvas/loadingToVehicles"},
        ChoiceCase{&ModeSelection::SelectTruckMode, AvailableMode::TRUCK_MODE, "TruckLevel", "Canvas/loadingToGameplay"},
        ChoiceCase{&ModeSelection::SelectFlyMode, AvailableMode::FLY_MODE, "FlyLevel", "Canvas/loadingToGameplay"},
        ChoiceCase{&ModeSelection::SelectSledgeRacingMode, AvailableMode::RACING_MODE, "RacingLevel",
                   "Canvas/loadingToGameplay"}),
    [](const auto& p) { return std::string(modeName(p.param.mode)); });

// The rewarded unlock, for each thing the video can do.
TEST_F(LevelSelectionTest, TheTitleNamesTheModeChosenEachTimeThePanelOpens) {
    openMenu();
    const struct {
        void (ModeSelection::*select)();
        const char* title;
    } cases[] = {
        {&ModeSelection::SelectTruckMode, "Truck \u2014 choose a level"},
        {&ModeSelection::SelectSledgeMode, "Sledge \u2014 choose a level"},
        {&ModeSelection::SelectFlyMode, "Fly \u2014 choose a level"},
        {&ModeSelection::SelectSledgeRacingMode, "Sledge racing \u2014 choose a level"},
    };
    for (const auto& c : cases) {
        // The panel is opened four times within one menu, so a title set only the first time would
        // fail from the second mode on.
        choose(c.select);
        EXPECT_EQ(at("Canvas/LevelSelectPanel/Title").getComponent<Text>()->text, c.title);
        at("Canvas/LevelSelectPanel").setActive(false);  // back to the mode panel, as Back does
    }
}

TEST_F(LevelSelectionTest, AnEarnedVideoOpensTheLevelForNowWithoutSavingIt) {
    prefs().setInt("SL", 2);
    openMenu(/*settled=*/true);
    LevelSelection& panel = choose(&ModeSelection::SelectSledgeMode);
    // The interstitial of the mode choice has to be gone before the rewarded video is asked for.
    untilTheInterstitialHasClosed();
    panel.WatchAd_To_Unlock(7);
    // The level is stored as soon as the video is asked for, while its button stays locked until
    // the reward has been earned.
    EXPECT_EQ(prefs().getInt("SledgeLevel"), 7);
    EXPECT_FALSE(unlocked(7));
    runUntil([&] { return unlocked(7); }, 10);
    EXPECT_TRUE(unlocked(7));
    EXPECT_FALSE(locked(7));
    // The saved progress is untouched, which is why opening the panel again locks level 7: with
    // progress 2, only levels 0 to 2 are open.
    EXPECT_EQ(prefs().getInt("SL"), 2);
    // The next time the panel opens, the level is locked again.
    at("Canvas/LevelSelectPanel").setActive(false);
    at("Canvas/LevelSelectPanel").setActive(true);
    EXPECT_FALSE(unlocked(7));
}

TEST_F(LevelSelectionTest, AVideoThatCannotBeShownLogsAndLeavesTheLevelLocked) {
    openMenu(/*settled=*/true);
    // Has the ad service answer that it cannot show a rewarded video. The service is up otherwise,
    // unlike in the test below.
    service("ads.rewarded.show", "cannot");
    LevelSelection& panel = choose(&ModeSelection::SelectSledgeMode);
    untilTheInterstitialHasClosed();
    panel.WatchAd_To_Unlock(4);
    EXPECT_EQ(prefs().getInt("SledgeLevel"), 4);
    runSeconds(5);
    EXPECT_TRUE(log.contains("NO Rewarded video Available"));
    EXPECT_FALSE(unlocked(4));
    EXPECT_TRUE(locked(4));
}

TEST_F(LevelSelectionTest, WithoutAReadyAdServiceNothingRunsButTheLevelIsRemembered) {
    openMenu();  // no splash: the ad layer never started
    LevelSelection& panel = choose(&ModeSelection::SelectSledgeMode);
    panel.WatchAd_To_Unlock(3);
    // Leaves as much time as a video could need, so that a late unlock would be noticed.
    runSeconds(8);
    EXPECT_EQ(prefs().getInt("SledgeLevel"), 3);
    EXPECT_FALSE(unlocked(3));
    // The log line belongs to a service that is up and has no video. With no ad layer at all, the
    // request ends without it.
    EXPECT_FALSE(log.contains("NO Rewarded video Available"));
}

}  // namespace
}  // namespace yt
