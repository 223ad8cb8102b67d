/*
 * Holds the manual page to what the program itself says: running text must be escaped for roff,
 * and the options that --help prints must turn up on the page. The help text, obtained by parsing
 * the arguments in the test's own process, is the reference. An option added to the help but left
 * out of the manual therefore fails here, with no second list of options to keep.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "app/CommandLine.h"
#include "app/ManualPage.h"

namespace yt {
namespace {

// The dash inside "--data-dir" is escaped along with the two in front, while those in "180-second"
// and "built-in" stay as they are. A dot or apostrophe is guarded only at the start of a line,
// where roff would read it as a request.
TEST(ManualPage, RunningTextIsEscapedForRoffWithTheDashesOfOptionNamesAsMinusSigns) {
    const struct {
        const char* text;
        const char* roff;
    } cases[] = {
        {"--data-dir DIR", "\\-\\-data\\-dir DIR"},
        {"see --at, or -h", "see \\-\\-at, or \\-h"},
        {"a 180-second timer, 0 - 9", "a 180-second timer, 0 - 9"},
        {"the built-in player", "the built-in player"},
        {"a\\b", "a\\eb"},
        {".TH at the start", "\\&.TH at the start"},
        {"one\n'two", "one\n\\&'two"},
        {"mid.line 'quote'", "mid.line 'quote'"},
    };
    for (const auto& c : cases) EXPECT_EQ(ManualPage::escape(c.text), c.roff) << c.text;
}

// The long options that --help prints for `command` ("" for the program's own).
std::set<std::string> helpOptions(const std::string& command) {
    std::vector<std::string> args;
    if (!command.empty()) args.push_back(command);
    args.push_back("--help");
    const CommandLine::Parsed help = CommandLine::parse(args);
    EXPECT_EQ(help.exitStatus, 0);
    std::set<std::string> options;
    // A match ends at the first character that is neither a lower-case letter nor a dash, and the
    // set drops repeats.
    const std::regex option("--[a-z][a-z-]*");
    for (std::sregex_iterator i(help.output.begin(), help.output.end(), option), end; i != end; ++i)
        options.insert(i->str());
    return options;
}

TEST(ManualPage, TheManualListsEveryCommandAndOptionThatHelpPrints) {
    const std::string page = CommandLine::manualPage("2026-12-24");
    const std::string usage = CommandLine::parse({"--help"}).output;
    const std::string listed = usage.substr(usage.find("Subcommands:"));
    std::vector<std::string> commands{""};
    // A new command is compared only once its name stands here. The empty name above asks for the
    // program's own help, for which no .SS heading is looked up.
    for (const char* c : {"run", "autoplay", "check-scenes"}) {
        ASSERT_NE(listed.find(std::string("\n  ") + c + " "), std::string::npos) << c;
        commands.push_back(c);
    }
    for (const std::string& command : commands) {
        if (!command.empty()) {
            EXPECT_NE(page.find("\n.SS " + command + "\n"), std::string::npos) << command;
        }
        const std::set<std::string> options = helpOptions(command);
        // An empty set would let the loop below pass without comparing anything.
        EXPECT_FALSE(options.empty());
        for (const std::string& o : options)
            EXPECT_NE(page.find("\\fB" + ManualPage::escape(o) + "\\fR"), std::string::npos) << command << " " << o;
    }
    for (const char* section : {"NAME", "SYNOPSIS", "OPTIONS", "COMMANDS", "EXIT STATUS", "ENVIRONMENT", "FILES"})
        EXPECT_NE(page.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << section;
}

TEST(ManualPage, ThePageIsDatedByTheReleaseNotByTheBuild) {
    const std::string page = CommandLine::manualPage("2026-12-24");
    EXPECT_NE(page.find("\n.TH YULETIDE 6 \"2026-12-24\" \"yuletide "), std::string::npos);
    EXPECT_EQ(page, CommandLine::manualPage("2026-12-24"));
}

}  // namespace
}  // namespace yt
