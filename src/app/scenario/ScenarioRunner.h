// ScenarioRunner: plays scenario scripts headless and deterministically. Each
// script is a fresh launch: an Application of its own (a fresh engine and,
// unless a data folder is given, a fresh temporary data folder), for the
// component types the runner is given; the run prints a transcript of the log lines, the
// analytics events, the ad loads, the scene loads and every failed expectation
// with its script file and line.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace yt {

class Engine;
class TypeRegistry;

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
    ScenarioRunner(const TypeRegistry& types, ScenarioOptions options) : types_(types), options_(std::move(options)) {}

    // `label` names the script in the transcript (as given on the command line).
    ScenarioResult run(const std::filesystem::path& script, const std::string& label) const;

private:
    const TypeRegistry& types_;
    ScenarioOptions options_;
};

}  // namespace yt
