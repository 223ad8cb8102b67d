// ScenarioScript: a scripted run, read from its file. Line-based; '#' at the
// start of a line or after a space starts a comment. Every line is checked
// when the script is read, so a script with a mistake runs nothing. The
// language is described in docs/scenarios.md.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace yt {

struct ScenarioCommand {
    int line = 0;
    std::string verb;               // "wait", "press", "expect field", "prefs set", ...
    std::vector<std::string> args;  // words and "quoted" texts, unquoted
    std::string value;              // the trailing value, as JSON text, for commands that take one
    std::string source;             // the line as written, for messages
};

struct ScriptError {
    int line = 0;
    std::string message;
};

class ScenarioScript {
public:
    static constexpr std::size_t kMaxBytes = 8u << 20;  // far beyond any script written by hand

    // Reads and checks the script; empty with `errors` set when it cannot be run.
    static std::optional<ScenarioScript> read(const std::filesystem::path& path, std::vector<ScriptError>& errors);
    static std::optional<ScenarioScript> parse(const std::string& text, std::vector<ScriptError>& errors);

    const std::vector<ScenarioCommand>& commands() const { return commands_; }

private:
    std::vector<ScenarioCommand> commands_;
};

}  // namespace yt
