#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "app/autoplay/Autoplay.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kContent = std::filesystem::path(YT_SOURCE_DIR) / "content";

struct AutoplayTest : ::testing::Test {
    static void SetUpTestSuite() { Application::registerTypes(TypeRegistry::global()); }

    static AutoplayResult play(std::vector<LevelPlan> plan, double maximumSeconds = 0) {
        AutoplayOptions options;
        options.plan = std::move(plan);
        options.maximumSeconds = maximumSeconds;
        Application app(TypeRegistry::global(), {kContent, std::nullopt});
        return Autoplay::run(app, options);
    }
};

// The whole game from a fresh install, as the built-in player plays it.
TEST_F(AutoplayTest, AFreshInstallWinsAllFortyLevelsWithTimeToSpareAndSoundAdPacing) {
    const AutoplayResult r = play(LevelPlan::everyLevel());
    ASSERT_TRUE(r.finished) << r.stages;
    ASSERT_EQ(r.report.levels.size(), 40u) << r.stages;
    EXPECT_TRUE(r.report.allWon());
    for (std::size_t i = 0; i < r.report.levels.size(); ++i) {
        const LevelRecord& l = r.report.levels[i];
        SCOPED_TRACE(std::string(modeName(l.mode)) + " " + std::to_string(l.level));
        EXPECT_EQ(l.mode, LevelPlan::everyLevel()[i].mode);
        EXPECT_EQ(l.level, LevelPlan::everyLevel()[i].level);
        EXPECT_EQ(l.result, "won");
        EXPECT_GE(l.secondsLeft, 30);
        EXPECT_GT(l.secondsToWin, 12);  // the ending alone takes twelve seconds
        // A pickup costs 50 outside fly mode, and the coins on the way pay for it.
        EXPECT_GE(l.coinsAfter, l.coinsBefore - 50);
    }
    EXPECT_EQ(r.report.levels.front().coinsBefore, 150);  // the first-run grant
    EXPECT_TRUE(r.report.pacingProblems().empty()) << r.report.text();
    // Ads came at the moments the game asks for them.
    EXPECT_GT(r.report.total.shown.at("Interstitial"), 10);
    EXPECT_GT(r.report.total.shown.at("CrossPromotion"), 3);
    EXPECT_EQ(r.report.total.shown.at("AppOpen"), 1);
    EXPECT_GT(r.report.total.paidMicros, 0);
    // The standard banner is served, and comes back after every ad that put it away.
    EXPECT_GT(r.report.total.requested.at("Banner"), 10);
    EXPECT_EQ(r.report.total.shown.at("Banner"), r.report.total.requested.at("Banner"));
    // The four loads of the service being ready come while the fresh install's consent form
    // waits (the standard banner, interstitial, rewarded video, rewarded interstitial); every
    // later one after its answer.
    EXPECT_EQ(r.report.total.nonPersonalised, 4);
    EXPECT_GT(r.report.total.personalised, 40);
    const std::string text = r.report.text();
    EXPECT_THAT(text, HasSubstr(fmt::format("ad requests: {} personalised, 4 non-personalised",
                                            r.report.total.personalised)));
    EXPECT_THAT(text, HasSubstr("run        40  40 won"));
    EXPECT_THAT(text, HasSubstr("ad pacing: "));
    EXPECT_THAT(r.stages, HasSubstr("racing 9: won in"));
}

TEST_F(AutoplayTest, TheSameRunGivesTheSameReportAndStagesTwice) {
    const AutoplayResult a = play({{AvailableMode::TRUCK_MODE, 8}});
    const AutoplayResult b = play({{AvailableMode::TRUCK_MODE, 8}});
    EXPECT_EQ(a.report.text(), b.report.text());
    EXPECT_EQ(a.report.json().dump(), b.report.json().dump());
    EXPECT_EQ(a.stages, b.stages);
    EXPECT_TRUE(a.report.allWon());
}

TEST_F(AutoplayTest, ALockedLevelIsOpenedWithARewardedVideoThroughTheMenus) {
    const AutoplayResult r = play({{AvailableMode::RACING_MODE, 6}});
    EXPECT_TRUE(r.report.allWon()) << r.stages;
    EXPECT_THAT(r.stages, HasSubstr("racing 6: locked; watching a video to open it"));
    EXPECT_THAT(r.stages, HasSubstr("racing 6: on the way to the stop"));
    EXPECT_EQ(r.report.total.shown.at("Rewarded"), 1);
}

TEST_F(AutoplayTest, ARunThatRunsOutOfTimeIsReportedStuck) {
    const AutoplayResult r = play({{AvailableMode::SLEDGE_MODE, 0}}, 30);
    EXPECT_FALSE(r.finished);
    ASSERT_EQ(r.report.levels.size(), 1u);
    EXPECT_EQ(r.report.levels[0].result, "stuck: the run took longer than it may");
    EXPECT_FALSE(r.report.allWon());
}

// The pacing check, on showings made up for it.
TEST(AutoplayReport, ThePacingCheckFindsOverlapsAndAdsTooSoonButLeavesRewardedOnesAlone) {
    AutoplayReport r;
    r.interstitialInterval = 30;
    r.showings = {{"AppOpen", 4, 9},           {"Interstitial", 20, 25},  // 11 s after the app-open ad
                  {"Rewarded", 30, 35},        // 5 s after, but asked for by the player
                  {"Interstitial", 70, 75},    // 35 s after the rewarded video: fine
                  {"CrossPromotion", 74, 77},  // on screen with the interstitial
                  {"AppOpen", 90, 95}};        // 13 s after the cross-promotion
    EXPECT_THAT(r.pacingProblems(),
                ::testing::ElementsAre("74.000 two full-screen ads at once: Interstitial (opened 70.000) and CrossPromotion",
                                       "20.000 Interstitial opened 11.0 s after the AppOpen closed (the interval is 30 s)",
                                       "90.000 AppOpen opened 13.0 s after the CrossPromotion closed (the interval is 30 s)"));
}

}  // namespace
}  // namespace yt
