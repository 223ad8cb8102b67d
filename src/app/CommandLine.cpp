/*
 * Declares the program's options and commands as one CLI11 table, then either reads arguments with
 * it or has the manual page written from it. Both entry points go through parseOrDescribe, so a
 * new option reaches parsing, --help and the page together. CLI11 puts some values straight into
 * the CommandLine and the rest into local variables, which are copied over once parsing has
 * succeeded. The caller of `parse` gets a filled `line`, or none but an exit status with the text
 * to print.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <system_error>

#include <CLI/CLI.hpp>  // for: the option table, its checks and the help texts

#include "app/ManualPage.h"
#include "app/Version.h"
#include "platform/core/FileReader.h"

namespace yt {

namespace {

// An empty folder name would quietly mean the working folder.
const CLI::Validator kFolder(
    [](const std::string& v) { return v.empty() ? std::string("needs a folder") : std::string(); }, "");

// One side of a size: the whole text a number from 160 to 4096 (a number
// past what an int holds is refused, never wrapped).
bool readSide(std::string_view text, int& side) {
    // from_chars skips no spaces and takes no plus sign, and `end` has to reach the end of the
    // text, so " 720", "+720" and "720p" are all refused. `side` is written only on success.
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n < 160 || n > 4096) return false;
    side = n;
    return true;
}
bool readSize(const std::string& text, int& width, int& height) {
    // Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
    // "720x2" for the second side, which readSide refuses. An empty side is refused too.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!readSide(std::string_view(text).substr(0, x), w) || !readSide(std::string_view(text).substr(x + 1), h))
        return false;
    // Set only when both sides are good, so a refused size leaves the caller's values as they
    // were.
    width = w;
    height = h;
    return true;
}
// CLI11 takes an empty string as a pass and other text as the reason for refusing. The sides read
// here are thrown away; readSize runs again after parsing to keep them.
const CLI::Validator kSize(
    [](const std::string& v) {
        int w = 0, h = 0;
        return readSize(v, w, h) ? std::string()
                                 : "needs WIDTHxHEIGHT from 160 to 4096, not '" + FileReader::quoted(v, 100) + "'";
    },
    "");
// A moment of a run in seconds: a number from 0 to 36000 (not a NaN, which
// no range check catches).
const CLI::Validator kMoment(
    [](const std::string& v) {
        double seconds = 0;
        const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), seconds);
        // from_chars also reads "inf" and "nan", hence isfinite. "1e3" passes as 1000 seconds,
        // while "12s" stops short of the end and is refused.
        if (error == std::errc() && end == v.data() + v.size() && std::isfinite(seconds) && seconds >= 0 &&
            seconds <= 36000)
            return std::string();
        return "needs SECONDS from 0 to 36000, not '" + FileReader::quoted(v, 100) + "'";
    },
    "");

// ManualPage::write cuts the leading "exit status: " off this text by its exact spelling; with
// another start, the page would repeat those words under its own heading.
constexpr const char* kExitStatus =
    "exit status: 0 on success, 1 when an expectation of a script failed or a level was not won, 2 for bad usage "
    "or bad input.";

}  // namespace

CommandLine::Parsed CommandLine::parse(const std::vector<std::string>& args) { return parseOrDescribe(args, {}); }

std::string CommandLine::manualPage(const std::string& date) { return parseOrDescribe({}, date).output; }

CommandLine::Parsed CommandLine::parseOrDescribe(const std::vector<std::string>& args,
                                                 const std::optional<std::string>& manualDate) {
    // The flags below and the scripts of `run` are bound to this object, so it can be moved into
    // the result only after app.parse has filled it.
    CommandLine line;
    CLI::App app("Yuletide, a Christmas driving and flying game. Without a command it opens the game in a window "
                 "(without a display the built-in player plays sledge level 0 headless).",
                 "yuletide");
    app.footer(kExitStatus);
    // The options of the whole program are taken after a command too.
    app.fallthrough();
    app.set_version_flag("--version", std::string("yuletide ") + YULETIDE_VERSION, "show the version and exit");

    // CLI11 keeps references to these variables and fills them while parsing, so they have to live
    // until app.parse is done. The checks refuse an empty folder or size, so empty afterwards
    // means not given.
    std::string dataDir, content, size, screenshot;
    double at = 0;
    app.add_option("--data-dir", dataDir,
                   "keep saved values and the remote cache in DIR (default $XDG_DATA_HOME/yuletide and "
                   "$XDG_CACHE_HOME/yuletide)")
        ->type_name("DIR")
        ->check(kFolder);
    app.add_option("--content", content,
                   "the game's content (default $YULETIDE_CONTENT, else a content folder next to or above the "
                   "executable, else the source tree's)")
        ->type_name("DIR")
        ->check(kFolder);
    app.add_option("--size", size,
                   "the window's or the picture's size (default: the window's size when the game was last played, "
                   "else 1280x720; pictures 1280x720)")
        ->type_name("WxH")
        ->check(kSize);
    app.add_flag("--fps", line.reportFrames, "print the window's frame rate and frame cost every 5 seconds");
    app.add_flag("--flat", line.flat, "draw the world in 2D from above (the view where OpenGL 3.3 is missing)");
    app.add_flag("--watch", line.watch,
                 "in the window, read a scene file or a model of the content again when it is saved (the scene on "
                 "screen is loaded again from its start; a file with a problem is refused, with the problem on "
                 "screen and in the log)");
    CLI::Option* shotOption =
        app.add_option("--screenshot", screenshot,
                       "render the frame at --at SECONDS of a headless run (after SCRIPT, a scenario script, when "
                       "given) to the PNG file FILE; no display needed")
            ->type_name("FILE");
    CLI::Option* atOption =
        app.add_option("--at", at, "the moment of --screenshot, in seconds")
            ->type_name("SECONDS")
            ->check(kMoment);
    // Tied both ways, so the Screenshot branch below can copy `at` without asking whether it was
    // given.
    shotOption->needs(atOption);
    atOption->needs(shotOption);
    // Kept apart from line.scripts, because an unknown word, as in `yuletide foo`, also lands in
    // this positional and has to be told from a script after parsing.
    std::vector<std::string> shotScript;
    app.add_option("script", shotScript, "with --screenshot: a scenario script run first")
        ->type_name("SCRIPT")
        ->expected(0, 1);

    // A command copies the program's settings when it is added, so app.fallthrough() has to come
    // before this, or program options written after the command would not be passed up.
    CLI::App* run = app.add_subcommand("run", "run scenario scripts headless and print their transcripts");
    run->footer("Each script runs deterministically, in a fresh temporary data folder unless --data-dir is given; "
                "the language is described in docs/scenarios.md. Exit status: 0 when every expectation held, 1 "
                "when one failed, 2 for a script that cannot be read.");
    run->add_option("scripts", line.scripts, "the scenario scripts")->required()->type_name("SCRIPT");

    CLI::App* autoplay =
        app.add_subcommand("autoplay", "the built-in player plays levels headless and reports how they went");
    autoplay->footer("Starts the game from its splash scene in a fresh data folder (or --data-dir) and plays it as "
                     "a person would, with a line per stage, then a table per level and a check of the ad pacing. "
                     "Exit status: 0 when every level was won, 1 when one was not, 2 for bad usage.");
    std::string mode;
    int level = 0;
    bool all = false;
    std::string json;
    // These words go to modeFromShortName below, and its result is dereferenced there, so a word
    // added to this list has to be one that function knows.
    CLI::Option* modeOption = autoplay->add_option("--mode", mode, "one level's mode (with --level)")
                                  ->check(CLI::IsMember({"sledge", "truck", "fly", "racing"}));
    CLI::Option* levelOption =
        autoplay->add_option("--level", level,
                             "one level, counting from 0, as many as the content's mode has (a locked level is "
                             "opened with a rewarded video)")
            ->check(CLI::NonNegativeNumber);
    // Neither is accepted without the other, so testing modeOption alone is enough to choose the
    // plan below.
    modeOption->needs(levelOption);
    levelOption->needs(modeOption);
    autoplay->add_flag("--all", all, "every level of the content, mode by mode (the default)")
        ->excludes(modeOption)
        ->excludes(levelOption);
    autoplay->add_option("--json", json, "also write the report as JSON to FILE")->type_name("FILE")->check(
        CLI::Validator([](const std::string& v) { return v.empty() ? std::string("needs a file") : std::string(); },
                       ""));
    autoplay->add_flag("--log", line.log, "also print the game's log lines");
    autoplay->add_flag("--trace-writes", line.traceWrites,
                       "also print each settings change: `writing [\"key\", value]` when it is made, "
                       "`wrote [\"key\", value]` once it is committed");

    CLI::App* check = app.add_subcommand("check-scenes", "check scene files (all of the content's scenes by default)");
    check->footer("Checks JSON syntax, component types, fields and values, binding operations, templates and "
                  "reference paths (docs/scene-format.md). Exit status: 0 when every file is sound, 2 otherwise.");
    std::vector<std::string> files;
    check->add_option("files", files, "scene files")->type_name("FILE");

    CLI::App* report = app.add_subcommand("report", "write a page of charts of the analytics logs");
    report->footer("Reads analytics logs (JSON lines; the data folder's analytics.jsonl unless FILEs are given, "
                   "each one player's) in one pass, skipping and counting damaged lines, and writes one "
                   "self-contained HTML page: the level funnel, time to win, coins, ads per format, level and "
                   "tier, paid values, cross-promotion and ratings (docs/analytics.md). Exit status: 0 when the "
                   "page was written, 2 when a log cannot be read or the page cannot be written.");
    std::vector<std::string> logs;
    std::string reportFile;
    report->add_option("logs", logs, "analytics logs")->type_name("FILE");
    report->add_option("-o,--output", reportFile, "the page to write (default report.html)")
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](const std::string& v) { return v.empty() ? std::string("needs a file") : std::string(); }, ""));

    Parsed parsed;
    // The table has to be complete by now, since the page is written from it as it stands. Nothing
    // is parsed on this path, so missing required arguments raise no error.
    if (manualDate) {
        parsed.output = ManualPage::write(app, YULETIDE_VERSION, *manualDate);
        return parsed;
    }
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        app.parse(reversed);
        // Thrown inside the try so that it leaves the same way as CLI11's own errors.
        // get_subcommands() without a filter gives just the commands found in the arguments.
        if (!shotOption->empty() && app.get_subcommands().size() > 0)
            throw CLI::ValidationError("--screenshot", "takes a script, not a command");
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        // exit() writes help or version text to `out` and returns 0 for those; other codes of
        // CLI11 all become 2. What it writes to `err` is dropped in favour of the one-line message
        // below.
        parsed.exitStatus = app.exit(e, out, err) == 0 ? 0 : 2;
        parsed.output = out.str();
        if (parsed.exitStatus != 0) {
            // One line that names the option, and where the help is.
            std::string command;
            // `yuletide run` without a script gives "run ", so the hint reads (see yuletide run
            // --help); without a command it reads (see yuletide --help).
            for (const CLI::App* sub : app.get_subcommands()) command = sub->get_name() + " ";
            parsed.error = std::string("yuletide: ") + e.what() + " (see yuletide " + command + "--help)\n";
        }
        return parsed;
    }

    if (!dataDir.empty()) line.dataFolder = dataDir;
    if (!content.empty()) line.contentFolder = content;
    if (!size.empty()) line.sizeGiven = readSize(size, line.width, line.height);
    // When none of these branches matches, `command` keeps its initial Play, as for `yuletide
    // --fps`.
    if (run->parsed()) {
        line.command = Command::Run;
    } else if (autoplay->parsed()) {
        line.command = Command::Autoplay;
        if (!json.empty()) line.json = json;
        // `--mode truck --level 3` gives a plan of one entry, truck and 3.
        line.plan = modeOption->empty()
                        ? LevelPlan::everyLevel()
                        : std::vector<LevelPlan>{{*modeFromShortName(mode), level}};
    } else if (report->parsed()) {
        line.command = Command::Report;
        line.logs.assign(logs.begin(), logs.end());
        if (!reportFile.empty()) line.reportFile = reportFile;
    } else if (check->parsed()) {
        line.command = Command::CheckScenes;
        line.sceneFiles.assign(files.begin(), files.end());
    } else if (!shotOption->empty()) {
        line.command = Command::Screenshot;
        line.screenshot = screenshot;
        line.at = at;
        line.scripts = shotScript;
    } else if (!shotScript.empty()) {
        // Without --screenshot a word in the script positional can only be a mistyped command, so
        // it ends as bad usage instead of starting the game.
        parsed.exitStatus = 2;
        parsed.error = "yuletide: unknown command '" + shotScript.front() + "' (see yuletide --help)\n";
        return parsed;
    }
    parsed.line = std::move(line);
    return parsed;
}

}  // namespace yt
