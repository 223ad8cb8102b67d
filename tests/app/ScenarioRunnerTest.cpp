/*
 * Runs small scripts through ScenarioRunner and checks the exit code, the counts and the exact
 * messages in the transcript. A script is first read whole; errors found then give exit code 2 and
 * nothing is run. Once it runs, a command or expectation that fails is reported with its line, the
 * script goes on, and the exit code is 1. The last tests use ScenarioScript::parse alone to see
 * how a line is split into arguments and value. The type registry is shared by the whole process,
 * so the types are registered once, before any fixture is made.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/Application.h"
#include "app/scenario/ScenarioRunner.h"
#include "app/scenario/ScenarioScript.h"
#include "game/level/ModeSelection.h"
#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/reflect/TypeRegistry.h"
#include "scenarios/fixtures/FixtureTypes.h"
#include "support/TempDir.h"

namespace yt {
namespace {

const std::filesystem::path kScenarios = std::filesystem::path(YT_SOURCE_DIR) / "tests" / "scenarios";

struct ScenarioRunnerTest : ::testing::Test {
    // The runner of each test gets this same registry, so the types must be in it before the first
    // script loads a scene.
    static void SetUpTestSuite() {
        Application::registerTypes(TypeRegistry::global());
        test::registerFixtureTypes(TypeRegistry::global());
    }
    // The content folder is not the game's own, so a script that loads a fixture scene first names
    // its file with a "scenes" line. The test that needs the real game builds a second runner.
    ScenarioRunner runner{TypeRegistry::global(), ScenarioOptions{kScenarios / "no-content", std::nullopt, nullptr}};
    test::TempDir dir;

    ScenarioResult runText(const std::string& text) {
        // Beside a link to the fixture scenes, so "scenes scenes/..." finds them
        // and the source tree is left as it is.
        std::error_code ec;
        // A test may call runText more than once. From the second call on the link already exists,
        // and the error goes into ec unread instead of being thrown.
        std::filesystem::create_directory_symlink(kScenarios / "scenes", dir / "scenes", ec);
        // The same file is overwritten by each call. The inner braces close the stream, so the
        // text is on disk before the runner opens it.
        const auto path = dir / "t.yts";
        { std::ofstream(path) << text; }
        return runner.run(path, "t.yts");
    }
};

TEST_F(ScenarioRunnerTest, AFailedExpectationIsReportedWithItsLineAndExitsWithOne) {
    ScenarioResult r = runner.run(kScenarios / "deliberate_failure.yts", "deliberate_failure.yts");
    EXPECT_EQ(r.exitCode, 1);
    // Counts the expectation that held as well as the one that failed.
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

    // A setting the store cannot hold is refused when the script is read.
    for (const char* value : {"4294967296", "18446744073709551615", "-2147483649", "1.5", "true"}) {
        // The first three values lie outside the signed 32-bit range. Cut down to 32 bits,
        // 4294967296 would become 0 and 18446744073709551615 would become -1, so a wrong setting
        // would be stored without a word.
        SCOPED_TRACE(value);
        ScenarioResult bad = runText(std::string("load Buttons\nprefs set SL ") + value + "\n");
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_NE(bad.transcript.find(std::string("ERROR t.yts:2: '") + value +
                                      "': a setting is a 32-bit integer or a \"text\""),
                  std::string::npos)
            << bad.transcript;
    }

    ScenarioResult missing = runner.run(dir / "none.yts", "none.yts");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.transcript.find("ERROR none.yts: cannot be read"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, AFolderADeviceOrAnOversizedFileIsNotAScript) {
    // One byte over the limit, in a single line that starts with the comment sign, so its size is
    // the only thing to object to.
    const auto big = dir / "big.yts";
    { std::ofstream(big) << std::string(ScenarioScript::kMaxBytes + 1, '#'); }
    const struct {
        std::filesystem::path path;
        const char* error;
    } cases[] = {
        {dir.path(), "is not a script file (a folder, device or pipe)"},
        {"/dev/zero", "is not a script file (a folder, device or pipe)"},
        {big, "is larger than 8388608 bytes"},
    };
    // The kind of file has to be settled before reading: /dev/zero never comes to an end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        ScenarioResult r = runner.run(c.path, "s.yts");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.transcript.find(std::string("ERROR s.yts: ") + c.error), std::string::npos) << r.transcript;
    }
}

// Each target is wrong in a different way, and the messages must tell the ways apart. Counting
// with #N starts at 0, so @Button#9 asks for a tenth button and Spare#1 is the second of the two.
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
    // Of the eight lines after the load, those for Canvas/Left/Add and Spare#1 hold. The failed
    // press counts as a failure although it is not an expectation.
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

// The first "set" stands before the load, and its text is still found in labels[1] afterwards. The
// last one goes through buttons[0] and is checked by the path Items/Go, which proves that the
// entry leads to that very object.
TEST_F(ScenarioRunnerTest, AListEntryTargetNamesThatEntryOfEveryListOfReferences) {
    // The entries differ (active or not, their texts, interactable or not), so
    // each line holds only when the named entry, the first one included, is found.
    ScenarioResult r = runText(
        "scenes scenes/Lists.json\n"
        "set @TestRoster.labels[1] Text.text \"uno\"\n"
        "load Lists\n"
        "expect active @TestRoster.objects[0]\n"
        "expect inactive @TestRoster.objects[1]\n"
        "expect field @TestRoster.labels[0] Text.text \"zero\"\n"
        "expect field @TestRoster.labels[1] Text.text \"uno\"\n"
        "expect field @TestRoster.buttons[0] Button.interactable true\n"
        "expect field @TestRoster.buttons[1] Button.interactable false\n"
        "set @TestRoster.buttons[0] Button.interactable false\n"
        "expect field Items/Go Button.interactable false\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcript;
    // Makes sure that all seven "expect" lines were really carried out, as an exit code of 0 alone
    // would not show.
    EXPECT_EQ(r.expectations, 7) << r.transcript;
}

// Entry 3 is past the end of a list of three, while entry 2 is inside it but empty, and the two
// get different messages. The index -1 is refused for its form, before any list length matters.
TEST_F(ScenarioRunnerTest, AListEntryThatCannotBeNamedFailsWithAClearMessage) {
    ScenarioResult r = runText(
        "scenes scenes/Lists.json\n"
        "load Lists\n"
        "expect active @TestRoster.objects[3]\n"
        "expect active @TestRoster.buttons[12]\n"
        "expect active @TestRoster.objects[2]\n"
        "expect active @TestRoster.numbers[0]\n"
        "expect active @TestRoster.labels\n"
        "expect active @TestRoster.objects[-1]\n");
    EXPECT_EQ(r.exitCode, 1);
    // One failure for each expectation, so none of them ended the run early.
    EXPECT_EQ(r.failures, 6) << r.transcript;
    for (const char* line : {
             "FAIL t.yts:3: expect active @TestRoster.objects[3]: TestRoster.objects has 3 entries; there is no entry 3",
             "FAIL t.yts:4: expect active @TestRoster.buttons[12]: TestRoster.buttons has 2 entries; there is no "
             "entry 12",
             "FAIL t.yts:5: expect active @TestRoster.objects[2]: @TestRoster.objects[2] refers to nothing",
             "FAIL t.yts:6: expect active @TestRoster.numbers[0]: TestRoster.numbers is not a list of references",
             "FAIL t.yts:7: expect active @TestRoster.labels: TestRoster.labels is a list of 2 entries: name one as "
             "labels[I]",
             "FAIL t.yts:8: expect active @TestRoster.objects[-1]: '@TestRoster.objects[-1]': the list index must be "
             "a whole number",
         })
        EXPECT_NE(r.transcript.find(line), std::string::npos) << line << "\n" << r.transcript;
}

// Whole transcripts are compared, stamps included, so anything taken from the real clock or left
// over from the first run would show as a difference.
TEST_F(ScenarioRunnerTest, TheSameScriptGivesTheSameTranscriptTwice) {
    ScenarioResult a = runner.run(kScenarios / "timed_sequence.yts", "timed_sequence.yts");
    ScenarioResult b = runner.run(kScenarios / "timed_sequence.yts", "timed_sequence.yts");
    EXPECT_EQ(a.exitCode, 0) << a.transcript;
    EXPECT_EQ(a.transcript, b.transcript);
}

TEST_F(ScenarioRunnerTest, ModeSetsTheSelectedModeAndEachRunStartsInSledgeMode) {
    ScenarioResult r = runText("mode racing\nmode sleigh\n");
    // An unknown mode is found when the command runs, not when the script is read, so the code is
    // 1 and "mode racing" before it has taken effect.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.transcript.find("FAIL t.yts:2: mode sleigh: unknown mode 'sleigh' (sledge, truck, fly or racing)"),
              std::string::npos)
        << r.transcript;
    // The selection can still be read after the run and was not touched by the failed command.
    // That makes the next check worthwhile: the following run must put it back to sledge mode by
    // itself.
    EXPECT_EQ(ModeSelection::selected(), AvailableMode::RACING_MODE);
    runText("frames 1\n");  // a new run, a new engine
    EXPECT_EQ(ModeSelection::selected(), AvailableMode::SLEDGE_MODE);
}

TEST_F(ScenarioRunnerTest, ControlHoldsThePlayersInputUntilItIsSetAgain) {
    // Values that the run cannot leave behind by chance: if the callback never found the sledge,
    // speed would stay at -1 and fail the check below.
    float speed = -1, steer = -1;
    // This runner uses the game's shipped content and a callback that is handed the engine. The
    // callback overwrites both variables each time, so the checks see what its last call saw.
    ScenarioRunner game(TypeRegistry::global(), ScenarioOptions{std::filesystem::path(YT_SOURCE_DIR) / "content", std::nullopt, [&](Engine& engine) {
                                            const SceneObject* sledge = engine.scenes().activeScene()->find("Vehicles/Sledges/Classic Sledge");
                                            // A missing sledge or body leaves the speed as it was.
                                            if (const PhysicsBody* b = sledge ? sledge->getComponent<PhysicsBody>() : nullptr)
                                                speed = b->velocity.magnitude();
                                            steer = ControlInput::of(engine).steer;
                                        }});
    const auto path = dir / "drive.yts";
    // The script boards the sledge by keeping the player in its Boarding area, and only then gives
    // throttle and steering. Each control is set once and followed by a second of waiting, so the
    // values must hold without being repeated.
    std::ofstream(path) << "mode sledge\nload GamePlay\nwait 11\npress Canvas/objectivePanel/GoObjective\n"
                           "stay \"Vehicles/Sledges/Classic Sledge/Boarding\" Player\nwait 1\n"
                           "control throttle 1\ncontrol steer -0.5\nwait 1\n";
    const ScenarioResult r = game.run(path, "drive.yts");
    EXPECT_EQ(r.exitCode, 0) << r.transcript;
    EXPECT_GT(speed, 8) << "a second of full throttle";
    EXPECT_EQ(steer, -0.5f);

    const ScenarioResult bad = runText("control horn 1\n");
    // Like an unknown mode, an unknown control is a failure of the run and not an error in
    // reading.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.transcript.find("FAIL t.yts:1: control horn 1: control takes steer, throttle, brake or lift"), std::string::npos)
        << bad.transcript;
}

// Targets and values are treated differently: a quoted target loses its quotes, while a value is
// kept just as it was written, for the command to make sense of later.
TEST(ScenarioScript, ValuesAndQuotedTargetsAreReadAsWritten) {
    std::vector<ScriptError> errors;
    auto s = ScenarioScript::parse(
        "set \"Canvas/Win Panel\" RectTransform.anchoredPosition [1, 2]  # a comment\n"
        "expect field @Type#2 Text.text \"a \\\"quoted\\\" # not a comment\"\n"
        "call Menu Holder.Select 3\n"
        "call Menu Holder.Open\n",
        errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors.front().message);
    // A reference into the parsed script, which s must keep alive while c is used.
    const auto& c = s->commands();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].args[0], "Canvas/Win Panel");
    // The space inside the brackets belongs to the value, but the comment after it and the blanks
    // in front of that comment do not.
    EXPECT_EQ(c[0].value, "[1, 2]");
    EXPECT_EQ(c[1].args[0], "@Type#2");
    // The quotes and backslashes are still there, and a # between quotes does not begin a comment.
    EXPECT_EQ(c[1].value, "\"a \\\"quoted\\\" # not a comment\"");
    EXPECT_EQ(c[2].value, "3");
    // A call without an argument has an empty value, which is not an error.
    EXPECT_EQ(c[3].value, "");
}

TEST(ScenarioScript, AnAdRequestExpectationNamesAFormatAndWhetherItIsPersonalised) {
    std::vector<ScriptError> errors;
    EXPECT_TRUE(ScenarioScript::parse("expect ad-request appOpen personalised\n"
                                      "expect no-ad-request any non-personalised\n"
                                      "expect ad-request-count rewardedInterstitial personalised 2\n",
                                      errors));
    EXPECT_TRUE(errors.empty());
    // A single bad line is enough to give no script at all. Here all three are bad, each for its
    // own reason.
    EXPECT_FALSE(ScenarioScript::parse("expect ad-request popup personalised\n"
                                       "expect no-ad-request banner tailored\n"
                                       "expect ad-request-count banner personalised\n",
                                       errors));
    // One error for each line, in the order of the script, which the indexes below rely on.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].message, "'expect ad-request' wants an ad format (banner, bigBanner, interstitial, rewarded, "
                                 "rewardedInterstitial, appOpen or any) where it found 'popup'");
    EXPECT_EQ(errors[1].message, "'expect no-ad-request' wants personalised or non-personalised");
    // The count form needs a number after the format and the kind of request. Its third line above
    // leaves the number out, and the message gives the full count of arguments.
    EXPECT_EQ(errors[2].message, "'expect ad-request-count' takes 3 arguments");
}

}  // namespace
}  // namespace yt
