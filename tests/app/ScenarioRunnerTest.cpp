#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "app/Application.h"
#include "app/scenario/ScenarioRunner.h"
#include "app/scenario/ScenarioScript.h"
#include "game/level/ModeSelection.h"
#include "scenarios/fixtures/FixtureTypes.h"
#include "support/TempDir.h"

namespace yt {
namespace {

const std::filesystem::path kScenarios = std::filesystem::path(YT_SOURCE_DIR) / "tests" / "scenarios";

struct ScenarioRunnerTest : ::testing::Test {
    static void SetUpTestSuite() {
        Application::addTypeRegistration(&test::registerFixtureTypes);
        Application::registerTypes();
    }
    ScenarioRunner runner{ScenarioOptions{kScenarios / "no-content", std::nullopt, nullptr}};
    test::TempDir dir;

    ScenarioResult runText(const std::string& text) {
        // Written next to the fixture scenes, so "scenes scenes/..." finds them.
        const auto path = kScenarios / ("tmp-" + std::to_string(::getpid()) + ".yts");
        { std::ofstream(path) << text; }
        ScenarioResult r = runner.run(path, "t.yts");
        std::filesystem::remove(path);
        return r;
    }
};

TEST_F(ScenarioRunnerTest, AFailedExpectationIsReportedWithItsLineAndExitsWithOne) {
    ScenarioResult r = runner.run(kScenarios / "deliberate_failure.yts", "deliberate_failure.yts");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.expectations, 2);
    EXPECT_EQ(r.failures, 1);
    EXPECT_NE(r.transcript.find(
                  "FAIL deliberate_failure.yts:6: expect field Score TestCounter.value 3: TestCounter.value is 2\n"),
              std::string::npos)
        << r.transcript;
}

TEST_F(ScenarioRunnerTest, AScriptThatCannotBeReadRunsNothingAndExitsWithTwo) {
    ScenarioResult r = runText("load Buttons\nwait soon\nfly away\nexpect log unquoted\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.transcript.find("ERROR t.yts:2: 'wait' wants a number where it found 'soon'"), std::string::npos);
    EXPECT_NE(r.transcript.find("ERROR t.yts:3: unknown command 'fly'"), std::string::npos);
    EXPECT_NE(r.transcript.find("ERROR t.yts:4: 'expect log' wants a \"quoted\" text"), std::string::npos);
    EXPECT_EQ(r.transcript.find("scene Buttons"), std::string::npos);

    ScenarioResult missing = runner.run(dir / "none.yts", "none.yts");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.transcript.find("ERROR none.yts: cannot be read"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, MissingAndAmbiguousTargetsFailWithAClearMessage) {
    ScenarioResult r = runText(
        "scenes scenes/Buttons.json\n"
        "load Buttons\n"
        "expect active Canvas/Nowhere\n"
        "press Canvas/Left/Label\n"
        "expect active @Slider\n"
        "expect active @Button#9\n"
        "expect active @TestCounter.value\n"
        "expect active Canvas/Left/Add\n"
        "expect active Spare\n"
        "expect inactive Spare#1\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.failures, 6);
    for (const char* line : {
             "FAIL t.yts:3: expect active Canvas/Nowhere: no object at 'Canvas/Nowhere'",
             "FAIL t.yts:4: press Canvas/Left/Label: 'Canvas/Left/Label' has no Button",
             "FAIL t.yts:5: expect active @Slider: no Slider in the loaded scenes",
             "FAIL t.yts:6: expect active @Button#9: there are 3 active Button components, not 10",
             "FAIL t.yts:7: expect active @TestCounter.value: TestCounter.value is not a reference",
             "FAIL t.yts:9: expect active Spare: 'Spare' is ambiguous: 2 objects have that path (pick one with Name#N)",
         })
        EXPECT_NE(r.transcript.find(line), std::string::npos) << line << "\n" << r.transcript;
}

TEST_F(ScenarioRunnerTest, TheSameScriptGivesTheSameTranscriptTwice) {
    ScenarioResult a = runner.run(kScenarios / "timed_sequence.yts", "timed_sequence.yts");
    ScenarioResult b = runner.run(kScenarios / "timed_sequence.yts", "timed_sequence.yts");
    EXPECT_EQ(a.exitCode, 0) << a.transcript;
    EXPECT_EQ(a.transcript, b.transcript);
}

TEST_F(ScenarioRunnerTest, ModeSetsTheSelectedModeAndEachRunStartsInSledgeMode) {
    ScenarioResult r = runText("mode racing\nmode sleigh\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.transcript.find("FAIL t.yts:2: mode sleigh: unknown mode 'sleigh' (sledge, truck, fly or racing)"),
              std::string::npos)
        << r.transcript;
    EXPECT_EQ(ModeSelection::selected(), AvailableMode::RACING_MODE);
    runText("frames 1\n");  // a new run, a new engine
    EXPECT_EQ(ModeSelection::selected(), AvailableMode::SLEDGE_MODE);
}

TEST(ScenarioScript, ValuesAndQuotedTargetsAreReadAsWritten) {
    std::vector<ScriptError> errors;
    auto s = ScenarioScript::parse(
        "set \"Canvas/Win Panel\" RectTransform.anchoredPosition [1, 2]  # a comment\n"
        "expect field @Type#2 Text.text \"a \\\"quoted\\\" # not a comment\"\n"
        "call Menu Holder.Select 3\n"
        "call Menu Holder.Open\n",
        errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors.front().message);
    const auto& c = s->commands();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].args[0], "Canvas/Win Panel");
    EXPECT_EQ(c[0].value, "[1, 2]");
    EXPECT_EQ(c[1].args[0], "@Type#2");
    EXPECT_EQ(c[1].value, "\"a \\\"quoted\\\" # not a comment\"");
    EXPECT_EQ(c[2].value, "3");
    EXPECT_EQ(c[3].value, "");
}

TEST(ScenarioScript, AnAdRequestExpectationNamesAFormatAndWhetherItIsPersonalised) {
    std::vector<ScriptError> errors;
    EXPECT_TRUE(ScenarioScript::parse("expect ad-request appOpen personalised\n"
                                      "expect no-ad-request any non-personalised\n"
                                      "expect ad-request-count rewardedInterstitial personalised 2\n",
                                      errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(ScenarioScript::parse("expect ad-request popup personalised\n"
                                       "expect no-ad-request banner tailored\n"
                                       "expect ad-request-count banner personalised\n",
                                       errors));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].message, "'expect ad-request' wants an ad format (banner, bigBanner, interstitial, rewarded, "
                                 "rewardedInterstitial, appOpen or any) where it found 'popup'");
    EXPECT_EQ(errors[1].message, "'expect no-ad-request' wants personalised or non-personalised");
    EXPECT_EQ(errors[2].message, "'expect ad-request-count' takes 3 arguments");
}

}  // namespace
}  // namespace yt
