// CommandLine: the executable's options and commands, one table parsed by
// CLI11. Options are taken in any order, before or after the command; every
// command has --help; a bad option is named in a one-line reason.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelPlan.h"

namespace yt {

struct CommandLine {
    enum class Command { Play, Screenshot, Run, Autoplay, CheckScenes, Report };

    // What was asked for.
    Command command = Command::Play;
    std::optional<std::filesystem::path> dataFolder;     // --data-dir
    std::optional<std::filesystem::path> contentFolder;  // --content
    int width = 1280;                                    // --size
    int height = 720;
    bool sizeGiven = false;                              // --size was given
    bool reportFrames = false;  // --fps
    bool flat = false;          // --flat
    bool watch = false;         // --watch

    std::optional<std::filesystem::path> screenshot;  // --screenshot FILE
    std::optional<double> at;                         // --at SECONDS
    std::vector<std::string> scripts;                 // run; at most one with --screenshot
    std::vector<std::filesystem::path> sceneFiles;    // check-scenes

    // autoplay
    std::vector<LevelPlan> plan;                 // every level unless --mode and --level
    std::optional<std::filesystem::path> json;   // --json FILE
    bool log = false;                            // --log
    bool traceWrites = false;                    // --trace-writes

    // report: the logs read (none: the data folder's), the page written
    std::vector<std::filesystem::path> logs;
    std::filesystem::path reportFile = "report.html";  // --output FILE

    // Reads the arguments after the program's name.
    using Parsed = struct ParsedCommandLine;
    static Parsed parse(const std::vector<std::string>& args);
    // The manual page, yuletide(6), in roff: the same options and commands
    // as --help, dated `date` (YYYY-MM-DD).
    static std::string manualPage(const std::string& date);

private:
    // Builds the option table, then reads `args` with it, or, given a
    // `manualDate`, writes the manual page of it to the result's output.
    static Parsed parseOrDescribe(const std::vector<std::string>& args, const std::optional<std::string>& manualDate);
};

// The outcome of reading the arguments: either a command line to carry out,
// or an exit status with what was printed (help or the version on `output`,
// the one-line reason for a bad usage on `error`).
struct ParsedCommandLine {
    std::optional<CommandLine> line;
    int exitStatus = 0;
    std::string output;  // for stdout
    std::string error;   // for stderr
};

}  // namespace yt
