/*
 * Checks the timed opening of each mode and the objective that follows it. The timing tests play
 * level 2 and look at the scene just before and at each moment a switch is due, then repeat the
 * wait with the clock stopped. The objective tests run until the close control shows, close the
 * objective through HideObjective or the buttons, and check which controls, panels and level roots
 * are on. Closing comes only after that wait, because the control is not there while the opening
 * plays.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

struct OpeningCase {
    AvailableMode mode;
    const char* camera;  // the vehicle camera switched off early, or nullptr
    // Seconds since the level was set up, as is objectiveAt. It is not read when camera is
    // nullptr.
    double cameraOff;
    double objectiveAt;
    const char* opening;
    const char* objective;
};
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << modeName(c.mode); }

const OpeningCase kOpenings[] = {
    {AvailableMode::SLEDGE_MODE, "Cameras/Rcc_Camera", 1.0, 6.0, "Openings/Sledge/Opening 2",
     "Canvas/objectivePanel/Sledge/Objective 2"},
    {AvailableMode::RACING_MODE, "Cameras/Rcc_Camera", 1.0, 8.0, "Openings/Racing/Opening 2",
     "Canvas/objectivePanel/Racing/Objective 2"},
    {AvailableMode::TRUCK_MODE, "Cameras/Rcc_Camera_Truck", 0.6, 5.6, "Openings/Truck/Opening 2",
     "Canvas/objectivePanel/Truck/Objective 2"},
    {AvailableMode::FLY_MODE, nullptr, 0, 5.0, "Openings/Fly/Opening 2", "Canvas/objectivePanel/Fly/Objective 2"},
};

class OpeningTimingTest : public GamePlayTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningTimingTest, TheCameraGoesAndTheObjectiveComesOnTime) {
    const OpeningCase& c = GetParam();
    play(c.mode, 2);
    // Each switch is bracketed: still unchanged at this much before its time, changed at the time
    // itself. For the truck camera that means looking at 0.57 s and at 0.6 s, so a switch that
    // comes early fails as well as one that comes late.
    constexpr double kJustBefore = 0.03;  // about two frames
    if (c.camera) {
        // The times given here count from setup, not from the call before. In the sledge case the
        // four calls stop at 0.97, 1.0, 5.97 and 6.0 s.
        runSinceSetup(c.cameraOff - kJustBefore);
        EXPECT_TRUE(active(c.camera));
        runSinceSetup(c.cameraOff);
        EXPECT_FALSE(active(c.camera));
    }
    runSinceSetup(c.objectiveAt - kJustBefore);
    EXPECT_TRUE(active(c.opening));
    EXPECT_FALSE(active("Canvas/objectivePanel"));
    EXPECT_FALSE(active(c.objective));
    runSinceSetup(c.objectiveAt);
    EXPECT_FALSE(active(c.opening));
    EXPECT_TRUE(active("Canvas/objectivePanel"));
    EXPECT_TRUE(active(c.objective));
    // The pause button waits for the objective to be closed, which the ObjectiveTest cases check.
    EXPECT_FALSE(active("Canvas/TopBar/PauseBtn"));
    // The flying controls are on while the objective still shows.
    EXPECT_EQ(active("Canvas/FlyControlPanel"), c.mode == AvailableMode::FLY_MODE);
}

TEST_P(OpeningTimingTest, AStoppedClockHoldsTheOpening) {
    const OpeningCase& c = GetParam();
    play(c.mode, 2);
    engine.time().setTimeScale(0);
    // Runs a second past the due time, 7 s for the sledge. An opening timed on anything but the
    // scaled clock would have ended by then.
    runSeconds(c.objectiveAt + 1);
    EXPECT_TRUE(active(c.opening));
    EXPECT_FALSE(active("Canvas/objectivePanel"));
    engine.time().setTimeScale(1);
    // Waits the full delay again and a little over, which is enough even if none of it had passed
    // before the clock stopped.
    runSeconds(c.objectiveAt + 0.1);
    EXPECT_TRUE(active(c.objective));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, OpeningTimingTest, ::testing::ValuesIn(kOpenings),
                         [](const auto& p) { return std::string(modeName(p.param.mode)); });

// The objective types itself out, then its close control shows.
class ObjectiveTest : public GamePlayTest {
protected:
    // Plays the opening of truck level `level` until the close control shows.
    GameManager& untilCloseControl(AvailableMode mode, int level) {
        GameManager& gm = play(mode, level);
        // The wait gives up after 15 s, so the state is checked once more below. That check is an
        // EXPECT because GoogleTest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
        EXPECT_TRUE(gm.GoObjective->activeInHierarchy());
        return gm;
    }
};

TEST_F(ObjectiveTest, ClosingASledgeObjectiveStartsPlayAndTheTimer) {
    GameManager& gm = untilCloseControl(AvailableMode::SLEDGE_MODE, 0);
    gm.HideObjective();
    EXPECT_TRUE(gm.timeStar);
    EXPECT_TRUE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_TRUE(active("Canvas/Map"));
    EXPECT_TRUE(active("Canvas/SantaControl"));
    EXPECT_FALSE(active("Canvas/objectivePanel"));
    // With the parent panel off, the objective would be hidden in any case. Its own flag shows
    // that it was switched off itself and will not come back when the panel is next opened.
    EXPECT_FALSE(at("Canvas/objectivePanel/Sledge/Objective 0").activeSelf());
}

TEST_F(ObjectiveTest, ARacingLevelIsSwitchedOnOnlyWhenItsObjectiveCloses) {
    GameManager& gm = untilCloseControl(AvailableMode::RACING_MODE, 3);
    // The racing level's root stays off throughout the opening and the objective, and
    // HideObjective is what turns it on.
    EXPECT_FALSE(active("RacingLevels/Level 3"));
    gm.HideObjective();
    EXPECT_TRUE(active("RacingLevels/Level 3"));
    EXPECT_FALSE(active("Canvas/SantaControl"));
    EXPECT_TRUE(active("Canvas/Map"));
}

struct PagesCase {
    int level;
    const char* secondPage;  // nullptr: a one-page objective
};
void PrintTo(const PagesCase& c, std::ostream* os) { *os << "truck level " << c.level; }

class TruckObjectiveTest : public ObjectiveTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(TruckObjectiveTest, TwoPageLevelsShowTheirSecondPageOnTheFirstClose) {
    const PagesCase& c = GetParam();
    GameManager& gm = untilCloseControl(AvailableMode::TRUCK_MODE, c.level);
    const std::string objective = "Canvas/objectivePanel/Truck/Objective " + std::to_string(c.level);
    gm.HideObjective();
    // The timer and the pause controls start on the first close, whatever the pages.
    EXPECT_TRUE(gm.timeStar);
    EXPECT_TRUE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_FALSE(at(objective).activeSelf());
    // Without a second page the first close ends the objective: the map and Santa's controls come
    // on at once, and count stays 0.
    if (!c.secondPage) {
        EXPECT_FALSE(active("Canvas/objectivePanel"));
        EXPECT_TRUE(active("Canvas/Map"));
        EXPECT_TRUE(active("Canvas/SantaControl"));
        EXPECT_EQ(gm.count, 0);
        return;
    }
    const std::string page = std::string("Canvas/objectivePanel/") + c.secondPage;
    EXPECT_TRUE(active(page));
    // The panel holds the second page as well, so it stays on after the first close, and the map
    // waits for the second one.
    EXPECT_TRUE(active("Canvas/objectivePanel"));
    EXPECT_FALSE(active("Canvas/Map"));
    EXPECT_EQ(gm.count, 1);
    // Lets frames go by between the two closes, as they would between two presses.
    frames(10);
    gm.HideObjective();
    EXPECT_FALSE(at(page).activeSelf());
    EXPECT_FALSE(active("Canvas/objectivePanel"));
    EXPECT_TRUE(active("Canvas/Map"));
    EXPECT_TRUE(active("Canvas/SantaControl"));
    // count goes up when the second page opens and not when that page closes, so it is 1 after
    // both closes.
    EXPECT_EQ(gm.count, 1);
}

// Levels 1 and 6 share the page obj, levels 3 and 9 share obj1, and levels 2 and 0 stand for those
// with a single page.
INSTANTIATE_TEST_SUITE_P(Pages, TruckObjectiveTest,
                         ::testing::Values(PagesCase{1, "obj"}, PagesCase{6, "obj"}, PagesCase{3, "obj1"},
                                           PagesCase{9, "obj1"}, PagesCase{2, nullptr}, PagesCase{0, nullptr}),
                         [](const auto& p) { return "level" + std::to_string(p.param.level); });

TEST_F(ObjectiveTest, TheSecondPagesCloseControlClosesTheObjective) {
    GameManager& gm = untilCloseControl(AvailableMode::TRUCK_MODE, 3);
    // Stops the test here if the button is missing, because the next statement calls click()
    // through the pointer.
    ASSERT_TRUE(at("Canvas/objectivePanel/GoObjective").getComponent<Button>());
    // Goes through the buttons rather than calling HideObjective, so the wiring of both close
    // controls in the scene is tested too.
    at("Canvas/objectivePanel/GoObjective").getComponent<Button>()->click();
    EXPECT_TRUE(active("Canvas/objectivePanel/obj1"));
    at("Canvas/objectivePanel/obj1/Close").getComponent<Button>()->click();
    EXPECT_FALSE(active("Canvas/objectivePanel"));
    EXPECT_TRUE(gm.timeStar);
}

}  // namespace
}  // namespace yt
