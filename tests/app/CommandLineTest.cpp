/*
 * Feeds argument lists straight to the command-line parser and checks the value it returns, so no
 * game is started. A parse ends in one of two ways: a line that holds the command and its options,
 * or no line and an exit status with text to print. Status 0 comes with output, for help and the
 * version; status 2 comes with an error. The tests of accepted input mostly unwrap the line
 * through one helper, while those on refusals, bounds and help read the whole result.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace yt {
namespace {

// Returns a value, so it can't use ASSERT, which needs a void function. A refused line is recorded
// as a failure with the parser's message, and the test goes on with a default line instead of
// reading an empty optional.
CommandLine parsed(const std::vector<std::string>& args) {
    const CommandLine::Parsed p = CommandLine::parse(args);
    EXPECT_TRUE(p.line.has_value()) << p.error;
    return p.line.value_or(CommandLine{});
}

TEST(CommandLine, OptionsAreTakenInAnyOrderBeforeOrAfterTheCommand) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--data-dir", "D", "--fps"},
             {"--fps", "--data-dir", "D"},
             {"--data-dir=D", "--fps"},
         }) {
        const CommandLine l = parsed(args);
        // No command word was given, which means Play.
        EXPECT_EQ(l.command, CommandLine::Command::Play);
        EXPECT_TRUE(l.reportFrames);
        EXPECT_EQ(l.dataFolder, std::filesystem::path("D"));
    }
    const CommandLine run = parsed({"run", "a.yts", "--data-dir", "D", "b.yts", "--content", "C"});
    EXPECT_EQ(run.command, CommandLine::Command::Run);
    // D and C are taken as their options' values and don't land among the scripts, and the two
    // scripts keep their order although options stand between them.
    EXPECT_EQ(run.scripts, (std::vector<std::string>{"a.yts", "b.yts"}));
    EXPECT_EQ(run.dataFolder, std::filesystem::path("D"));
    EXPECT_EQ(run.contentFolder, std::filesystem::path("C"));

    const CommandLine shot = parsed({"--screenshot", "x.png", "s.yts", "--size", "405x720", "--at", "12.5"});
    // The option itself selects the command here, so the bare word s.yts is a script and not an
    // unknown command.
    EXPECT_EQ(shot.command, CommandLine::Command::Screenshot);
    EXPECT_EQ(shot.screenshot, std::filesystem::path("x.png"));
    EXPECT_EQ(shot.at, 12.5);
    EXPECT_EQ(shot.scripts, std::vector<std::string>{"s.yts"});
    EXPECT_EQ(shot.width, 405);
    EXPECT_EQ(shot.height, 720);
}

TEST(CommandLine, AWindowSizeAskedForIsToldFromTheDefaultThatTheLastRunsSizeReplaces) {
    // The size asked for equals the default, so width and height can't tell the two apart; only
    // the flag can.
    EXPECT_TRUE(parsed({"--size", "1280x720"}).sizeGiven);
    const CommandLine plain = parsed({});
    EXPECT_FALSE(plain.sizeGiven);
    EXPECT_EQ(plain.width, 1280);
    EXPECT_EQ(plain.height, 720);
}

TEST(CommandLine, AutoplayPlaysOneLevelOrAll) {
    const CommandLine one = parsed({"autoplay", "--json", "out.json", "--level", "9", "--mode", "racing", "--log"});
    EXPECT_EQ(one.command, CommandLine::Command::Autoplay);
    // Stops here on a wrong count, because the next lines index the first entry.
    ASSERT_EQ(one.plan.size(), 1u);
    EXPECT_EQ(one.plan[0].mode, AvailableMode::RACING_MODE);
    EXPECT_EQ(one.plan[0].level, 9);
    EXPECT_EQ(one.json, std::filesystem::path("out.json"));
    EXPECT_TRUE(one.log);
    EXPECT_EQ(parsed({"autoplay"}).plan.size(), 40u);
    EXPECT_EQ(parsed({"--data-dir", "D", "autoplay", "--all"}).plan.size(), 40u);
}

TEST(CommandLine, ReportReadsTheLogsNamedOrTheDataFoldersAndWritesThePageAsked) {
    const CommandLine named = parsed({"report", "a.jsonl", "b.jsonl", "-o", "page.html"});
    EXPECT_EQ(named.command, CommandLine::Command::Report);
    EXPECT_EQ(named.logs, (std::vector<std::filesystem::path>{"a.jsonl", "b.jsonl"}));
    EXPECT_EQ(named.reportFile, std::filesystem::path("page.html"));
    const CommandLine folder = parsed({"report", "--data-dir", "D"});
    // The parser leaves the list empty and passes the folder on; it doesn't fill in log names
    // itself.
    EXPECT_TRUE(folder.logs.empty());
    EXPECT_EQ(folder.dataFolder, std::filesystem::path("D"));
    EXPECT_EQ(folder.reportFile, std::filesystem::path("report.html"));
}

TEST(CommandLine, BadUsageExitsWithTwoAndOneLineThatNamesTheOption) {
    // Some values are picked to slip past a careless number check: 4294967456 is 2^32 + 160, so
    // cut to 32 bits it would become 160, the smallest width allowed.
    const struct {
        std::vector<std::string> args;
        const char* said;  // part of the one line on stderr
    } cases[] = {
        {{"autoplay", "--mode", "sleigh", "--level", "1"}, "--mode"},
        {{"autoplay", "--mode", "fly", "--level", "-1"}, "--level"},
        {{"autoplay", "--mode", "fly"}, "--mode requires --level"},
        {{"autoplay", "--all", "--mode", "fly", "--level", "2"}, "--mode excludes --all"},
        {{"autoplay", "--json"}, "--json"},
        {{"autoplay", "--fast"}, "--fast"},
        {{"--data-dir", ""}, "--data-dir: needs a folder"},
        {{"run", "--data-dir", "", "a.yts"}, "--data-dir: needs a folder"},
        {{"--size", "160x160junk"}, "--size: needs WIDTHxHEIGHT from 160 to 4096, not '160x160junk'"},
        {{"--size", "100x100"}, "--size"},
        // The bounds, each side, and numbers past an int.
        {{"--size", "159x720"}, "--size"},
        {{"--size", "4097x720"}, "--size"},
        {{"--size", "1280x159"}, "--size"},
        {{"--size", "1280x4097"}, "--size"},
        {{"--size", "4294967456x720"}, "not '4294967456x720'"},
        {{"--size", "1280x99999999999999999999"}, "--size"},
        {{"--size", "+1280x720"}, "--size"},
        {{"--size", " 1280x720"}, "--size"},
        {{"--size", "1280x"}, "--size"},
        {{"--size", std::string(100'000, '9') + "x720"}, "--size"},
        {{"--at", "nan", "--screenshot", "x.png"}, "--at: needs SECONDS from 0 to 36000, not 'nan'"},
        {{"--at", "inf", "--screenshot", "x.png"}, "--at"},
        {{"--at", "36000.5", "--screenshot", "x.png"}, "--at"},
        {{"--at", "1e999", "--screenshot", "x.png"}, "--at"},
        {{"--at", "3"}, "--at requires --screenshot"},
        {{"--screenshot", "x.png"}, "--screenshot requires --at"},
        {{"--at", "-1", "--screenshot", "x.png"}, "--at"},
        {{"run"}, "scripts"},
        {{"report", "--output", ""}, "--output: needs a file"},
        {{"jump"}, "unknown command 'jump'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine::Parsed p = CommandLine::parse(c.args);
        EXPECT_FALSE(p.line.has_value());
        EXPECT_EQ(p.exitStatus, 2);
        EXPECT_NE(p.error.find(c.said), std::string::npos) << p.error;
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(p.error.rfind("yuletide: ", 0), 0u) << p.error;
        // The first newline must also be the last character, so there is exactly one. An empty
        // message would pass this line, as both sides would be npos, but it fails the prefix check
        // above.
        EXPECT_EQ(p.error.find('\n'), p.error.size() - 1) << "one line: " << p.error;
        // The size made of 100,000 nines is the case that needs this: the message can't quote it
        // whole.
        EXPECT_LT(p.error.size(), 600u) << "quotes a few hundred characters at most";
    }
}

TEST(CommandLine, TheSizesAtTheBoundsAndTheMomentsInRangeAreTaken) {
    // The accepted side of the limits whose neighbours 159 and 4097 are refused above. The two
    // uneven sizes would also show width and height swapped.
    const struct {
        const char* size;
        int width, height;
    } sizes[] = {{"160x160", 160, 160}, {"4096x4096", 4096, 4096}, {"160x4096", 160, 4096}, {"4096x160", 4096, 160}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.size);
        const CommandLine::Parsed p = CommandLine::parse({"--size", c.size});
        ASSERT_TRUE(p.line.has_value()) << p.error;
        EXPECT_EQ(p.line->width, c.width);
        EXPECT_EQ(p.line->height, c.height);
    }
    for (const char* at : {"0", "36000", "12.5"}) {
        SCOPED_TRACE(at);
        // The moment is given together with a screenshot file because either option alone is
        // refused.
        const CommandLine::Parsed p = CommandLine::parse({"--screenshot", "x.png", "--at", at});
        ASSERT_TRUE(p.line.has_value()) << p.error;
        EXPECT_EQ(*p.line->at, std::stod(at));
    }
}

TEST(CommandLine, EveryCommandHasHelpAndTheProgramItsVersion) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"run", "--help"}, {"autoplay", "--help"}, {"check-scenes", "--help"},
             {"report", "--help"}}) {
        SCOPED_TRACE(args.front());
        const CommandLine::Parsed p = CommandLine::parse(args);
        // Help gives no line to carry out, just as an error does, so a caller has to tell them
        // apart by the exit status.
        EXPECT_FALSE(p.line.has_value());
        EXPECT_EQ(p.exitStatus, 0);
        EXPECT_NE(p.output.find("Usage:"), std::string::npos) << p.output;
    }
    EXPECT_NE(CommandLine::parse({"autoplay", "--help"}).output.find("--trace-writes"), std::string::npos);
    const CommandLine::Parsed version = CommandLine::parse({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // Only the program's name is fixed, so a new version number doesn't break the test.
    EXPECT_EQ(version.output.rfind("yuletide ", 0), 0u) << version.output;
}

}  // namespace
}  // namespace yt
