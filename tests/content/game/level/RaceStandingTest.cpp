#include <gtest/gtest.h>

#include "platform/kits/AIRacer.h"
#include "platform/ui/Text.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

// The race as the player sees it while it is run: the place and the gap
// under the top bar, a line when a rival reaches the pickup and the door.
class RaceStandingTest : public test::GamePlayTest {
protected:
    std::string text(const std::string& path) { return at(path).getComponent<Text>()->text; }
};

TEST_F(RaceStandingTest, ThePlaceTheGapAndTheRivalsLinesFollowTheRace) {
    prefs().setInt(keys::currency, 100);
    GameManager& gm = boarded(AvailableMode::RACING_MODE, 0);
    EXPECT_TRUE(active("Canvas/Race"));
    runSeconds(1);
    // Standing still at the start, the rivals draw away: last, behind the nearer one.
    EXPECT_EQ(gm.race().place(), 3);
    EXPECT_EQ(text("Canvas/Race/Standing").rfind("3rd · ", 0), 0u) << text("Canvas/Race/Standing");
    EXPECT_NE(text("Canvas/Race/Standing").find(" m behind "), std::string::npos) << text("Canvas/Race/Standing");
    // The player near the pickup (not in it), past the rivals: first.
    const Vector3 start = gm.player->transform().position();
    gm.player->transform().setPosition(at("RacingLevels/Level 0/Pickup").transform().position() + Vector3{12, 0, 0});
    frames(1);
    EXPECT_EQ(gm.race().place(), 1);
    EXPECT_EQ(text("Canvas/Race/Standing").rfind("1st · ", 0), 0u) << text("Canvas/Race/Standing");
    EXPECT_NE(text("Canvas/Race/Standing").find(" m ahead of "), std::string::npos) << text("Canvas/Race/Standing");
    gm.player->transform().setPosition(start);

    const AIRacer& jingle = *at("RacingLevels/Level 0/Opponents/Jingle").getComponent<AIRacer>();
    runUntil([&] { return text("Canvas/Race/News") == "Jingle reached the pickup"; }, 120);
    ASSERT_EQ(text("Canvas/Race/News"), "Jingle reached the pickup");
    EXPECT_GE(jingle.current, 2);
    runSeconds(static_cast<double>(gm.raceNewsSeconds) + 0.1);
    EXPECT_EQ(text("Canvas/Race/News"), "") << "the line goes after a while";
    runUntil([&] { return text("Canvas/Race/News") == "Jingle reached the door"; }, 120);
    EXPECT_TRUE(jingle.finished());
    EXPECT_EQ(gm.outcome(), LevelOutcome::Undecided) << "the door decides the race; the line only tells it";
}

TEST_F(RaceStandingTest, TheStandingGoesAtTheOutcomeAndOutsideRacing) {
    prefs().setInt(keys::currency, 100);
    GameManager& gm = boarded(AvailableMode::RACING_MODE, 1);
    ASSERT_TRUE(active("Canvas/Race"));
    enter("RacingLevels/Level 1/Pickup");
    runSeconds(5.2);
    enter("RacingLevels/Level 1/Delivery");
    EXPECT_EQ(gm.outcome(), LevelOutcome::Delivered);
    EXPECT_FALSE(active("Canvas/Race"));
    boarded(AvailableMode::SLEDGE_MODE, 1);
    EXPECT_FALSE(active("Canvas/Race"));
}

}  // namespace
}  // namespace yt
