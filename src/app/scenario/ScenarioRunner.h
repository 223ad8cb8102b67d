// ScenarioRunner: plays scenario scripts headless and deterministically. Each
// script gets a fresh engine and, unless a data folder is given, a fresh
// temporary data folder; the run prints a transcript of the log lines, the
// analytics events, the ad loads, the scene loads and every failed expectation
// with its script file and line.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace yt {

class Engine;

struct ScenarioOptions {
    std::filesystem::path contentFolder;                 // where "start" finds the game's scenes
    std::optional<std::filesystem::path> dataFolder;     // shared by every script when given
    // Runs on the script's engine once its commands are done, before it goes
    // (the screenshot goes on from there).
    std::function<void(Engine& engine)> afterScript;
};

struct ScenarioResult {
    int exitCode = 0;  // 0 every expectation held, 1 one failed, 2 the script cannot be read
    std::string transcript;
    int expectations = 0;
    int failures = 0;
};

class ScenarioRunner {
public:
    explicit ScenarioRunner(ScenarioOptions options) : options_(std::move(options)) {}

    // `label` names the script in the transcript (as given on the command line).
    ScenarioResult run(const std::filesystem::path& script, const std::string& label) const;

    // How "mode NAME" reaches the game's mode selection; returns "" or why not.
    using ModeHandler = std::function<std::string(Engine& engine, const std::string& mode)>;
    static void setModeHandler(ModeHandler handler);

private:
    ScenarioOptions options_;
};

}  // namespace yt
