// Autoplay: the built-in player's run of an Application, from the splash
// scene (in the application's data folder, a fresh one unless one was given)
// through the menus and the levels asked for, with a line per stage as it goes
// and the report at the end. Headless and deterministic: the same run prints
// the same report.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/LevelPlan.h"
#include "app/autoplay/AutoplayReport.h"

namespace yt {

class Application;

struct AutoplayOptions {
    std::vector<LevelPlan> plan;
    double frameTime = 1.0 / 60.0;
    double maximumSeconds = 0;  // real seconds of the run before giving up; 0: as the plan needs
    std::function<void(const std::string&)> onStage;  // each stage line as it happens
    std::function<void(const std::string&)> onLog;    // each log line of the game, when wanted
    // Each change to the settings database, when wanted: `writing ["key", value]`
    // before it is written and `wrote ["key", value]` once it is committed
    // (the value null for a deleted key).
    std::function<void(const std::string&)> onWrite;
};

struct AutoplayResult {
    AutoplayReport report;
    std::string stages;   // the stage lines
    double gameSeconds = 0;
    double realSeconds = 0;  // of the run's own clock (simulated)
    bool finished = false;   // the plan was played to its end
};

class Autoplay {
public:
    // Sets `app` up, plays it and closes it.
    static AutoplayResult run(Application& app, const AutoplayOptions& options);

private:
    static AutoplayResult play(Application& app, const AutoplayOptions& options);
};

}  // namespace yt
