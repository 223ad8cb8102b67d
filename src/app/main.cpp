// yuletide: the game's executable.
//
//   yuletide                     the game in a window (headless autoplay without a display)
//   yuletide --screenshot FILE --at SECONDS [SCRIPT]   a frame as a PNG, without a display
//   yuletide run SCRIPT...       scripted runs, headless
//   yuletide autoplay ...        the built-in player plays levels, headless
//   yuletide check-scenes [FILE...]
//   yuletide report [--data-dir DIR | FILE...] [--output FILE]
//
// The composition root: it registers the game's component types, reads the
// command line, and hands an Application (one run: its engine, its services,
// its folders) to what drives the command, the window or the built-in player,
// which sets it up, runs its loop and closes it; the scenario runner is handed
// the component types and makes an Application for each script, a fresh
// launch each. Exit status: 0 on success, 1 when an expectation of a script
// failed, 2 for bad usage or bad input, with a one-line reason on stderr.
#include <algorithm>
#include <csignal>  // for: SIGPIPE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ContentFolder.h"
#include "app/Version.h"
#include "app/autoplay/Autoplay.h"
#include "app/report/AnalyticsReport.h"
#include "app/desktop/DesktopApp.h"
#include "app/scenario/ScenarioRunner.h"
#include "game/level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/SceneFile.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Model.h"
#include "render/ModelLibrary.h"

#ifdef YT_TEST_FIXTURES
#include "scenarios/fixtures/FixtureTypes.h"
#endif

namespace {

// The content folder, `named` or looked for; without one, the reason on stderr.
std::optional<std::filesystem::path> findContent(const std::optional<std::filesystem::path>& named) {
    const yt::ContentFolder::Found found = yt::ContentFolder::find(yt::ContentFolder::fromThisProcess(named));
    if (!found.folder.empty()) return found.folder;
    std::fprintf(stderr, "yuletide: %s\n", found.error.c_str());
    return std::nullopt;
}

int runScripts(const yt::TypeRegistry& types, const yt::CommandLine& line, const std::filesystem::path& content) {
    yt::ScenarioOptions options;
    options.contentFolder = content;
    options.dataFolder = line.dataFolder;
    int status = 0;
    const yt::ScenarioRunner runner(types, options);
    for (const std::string& s : line.scripts) {
        yt::ScenarioResult r = runner.run(s, s);
        std::fputs(r.transcript.c_str(), stdout);
        if (r.exitCode == 2) std::fprintf(stderr, "yuletide: %s cannot be run (see the transcript)\n", s.c_str());
        status = std::max(status, r.exitCode);
    }
    return status;
}

void printStage(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Without a display to open a window on, playing lets the built-in player
// play the first sledge level headless, with a line per stage, in a fresh data
// folder unless one is given.
int playHeadless(yt::Application& app) {
    std::printf("yuletide %s: there is no display here ($DISPLAY is not set), so the built-in player plays sledge "
                "level 0 headless (yuletide autoplay --help for more).\n"
                "To play yourself, run `make play` (or yuletide) on a desktop, or under Xvfb: xvfb-run make play\n\n",
                YULETIDE_VERSION);
    yt::AutoplayOptions options;
    options.plan = {{yt::AvailableMode::SLEDGE_MODE, 0}};
    options.onStage = printStage;
    const yt::AutoplayResult result = yt::Autoplay::run(app, options);
    std::printf("\n%s", result.report.text().c_str());
    return result.report.allWon() ? 0 : 1;
}

// The levels of each mode in the content's gameplay scene: the children of
// the mode's level roots; none when the scene cannot be read.
std::optional<std::map<yt::AvailableMode, int>> levelsInContent(const yt::TypeRegistry& types,
                                                                const std::filesystem::path& content) {
    yt::SceneErrors errors;
    const std::unique_ptr<yt::SceneDocument> doc = yt::SceneFile::read(types, content / "scenes" / "GamePlay.json", errors);
    if (!doc) return std::nullopt;
    std::map<yt::AvailableMode, int> levels;
    for (const auto& [mode, root] : {std::pair{yt::AvailableMode::SLEDGE_MODE, "Levels"},
                                     std::pair{yt::AvailableMode::TRUCK_MODE, "TruckLevels"},
                                     std::pair{yt::AvailableMode::FLY_MODE, "FlyLevels"},
                                     std::pair{yt::AvailableMode::RACING_MODE, "RacingLevels"}}) {
        levels[mode] = 0;
        for (const yt::ObjectSpec& o : doc->roots)
            if (o.name == root) levels[mode] = static_cast<int>(o.children.size());
    }
    return levels;
}

const char* modeWord(yt::AvailableMode mode) {
    switch (mode) {
    case yt::AvailableMode::SLEDGE_MODE: return "sledge";
    case yt::AvailableMode::TRUCK_MODE: return "truck";
    case yt::AvailableMode::FLY_MODE: return "fly";
    case yt::AvailableMode::RACING_MODE: return "racing";
    }
    return "?";
}

int autoplay(const yt::TypeRegistry& types, yt::Application& app, const yt::CommandLine& line) {
    yt::AutoplayOptions options;
    options.plan = line.plan;
    // How many levels a mode has is the content's: every level of it, or the
    // one asked for if the content has it.
    if (const auto levels = levelsInContent(types, app.contentFolder())) {
        if (line.plan.size() == 1) {
            const yt::LevelPlan& p = line.plan.front();
            if (p.level >= levels->at(p.mode)) {
                std::fprintf(stderr, "yuletide: autoplay: --level %d: the content's %s mode has levels 0 to %d\n", p.level,
                             modeWord(p.mode), levels->at(p.mode) - 1);
                return 2;
            }
        } else {
            options.plan.clear();
            for (const yt::AvailableMode mode : {yt::AvailableMode::SLEDGE_MODE, yt::AvailableMode::TRUCK_MODE,
                                                 yt::AvailableMode::FLY_MODE, yt::AvailableMode::RACING_MODE})
                for (int level = 0; level < levels->at(mode); ++level) options.plan.push_back({mode, level});
        }
    }
    options.onStage = printStage;
    if (line.log) options.onLog = [](const std::string& l) { std::printf("%s\n", l.c_str()); };
    // Flushed at once: a watcher that kills the game knows what it was told.
    if (line.traceWrites) options.onWrite = printStage;
    const yt::AutoplayResult result = yt::Autoplay::run(app, options);
    std::printf("\n%s", result.report.text().c_str());
    if (line.json) {
        std::ofstream out(*line.json);
        out << result.report.json().dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "yuletide: cannot write %s\n", line.json->c_str());
            return 2;
        }
    }
    return result.report.allWon() && result.finished ? 0 : 1;
}

int checkScenes(const yt::TypeRegistry& types, const yt::CommandLine& line) {
    std::vector<std::filesystem::path> files = line.sceneFiles;
    if (files.empty()) {
        const std::optional<std::filesystem::path> found = findContent(line.contentFolder);
        if (!found) return 2;
        files = yt::SceneLibrary::sceneFiles(*found / "scenes");
        if (files.empty()) {
            std::printf("no scene files in %s\n", (*found / "scenes").c_str());
            return 0;
        }
    }
    // The models a scene may name: those of the content's models folder,
    // each read as the game reads it, so a model that is there but cannot be
    // read is a problem of every scene that names it, with the reader's reason.
    std::optional<std::vector<std::string>> models;
    std::map<std::string, std::string, std::less<>> unreadable;  // model name: why
    if (const yt::ContentFolder::Found found =
            yt::ContentFolder::find(yt::ContentFolder::fromThisProcess(line.contentFolder));
        !found.folder.empty()) {
        const std::filesystem::path folder = found.folder / "models";
        models = yt::render::ModelLibrary::modelNames(folder);
        std::vector<std::string> problems;
        const yt::render::ModelLibrary library(folder, &problems);
        for (const std::string& name : *models) {
            if (library.find(name) >= 0) continue;
            // The library's line for a file is its path, ": " and the reason.
            const std::string stem = (folder / name).string() + ".";
            for (const std::string& p : problems)
                if (p.starts_with(stem) && p.find(": ") != std::string::npos) unreadable[name] = p.substr(p.find(": ") + 2);
            unreadable.try_emplace(name, "it cannot be read");
        }
    }
    const auto checkModels = [&](const yt::Scene& scene, yt::SceneErrors& errors, const std::string& file) {
        if (!models) return;
        scene.forEachObject([&](yt::SceneObject& o) {
            for (const yt::Model* m : o.getComponents<yt::Model>()) {
                if (m->name.empty()) continue;
                if (!std::binary_search(models->begin(), models->end(), m->name))
                    errors.push_back({file, o.path() + ": Model.name", "no model '" + m->name + "' in content/models"});
                else if (const auto bad = unreadable.find(m->name); bad != unreadable.end())
                    errors.push_back({file, o.path() + ": Model.name", "model '" + m->name + "' cannot be read: " + bad->second});
            }
        });
    };
    // Each mode's per-level lists as long as its levels.
    const auto checkLevels = [](const yt::Scene& scene, yt::SceneErrors& errors, const std::string& file) {
        scene.forEachObject([&](yt::SceneObject& o) {
            for (yt::GameManager* gm : o.getComponents<yt::GameManager>())
                for (const std::string& p : gm->levelListProblems()) errors.push_back({file, o.path() + ": GameManager", p});
        });
    };
    std::size_t bad = 0;
    for (const auto& f : files) {
        const yt::SceneErrors errors = yt::SceneLibrary::check(
            types, f, [&](const yt::Scene& scene, yt::SceneErrors& e) {
                checkModels(scene, e, f.string());
                checkLevels(scene, e, f.string());
            });
        for (const yt::SceneError& e : errors) std::fprintf(stderr, "%s\n", e.toString().c_str());
        if (!errors.empty()) ++bad;
    }
    std::printf("%zu scene file%s checked, %zu with problems\n", files.size(), files.size() == 1 ? "" : "s", bad);
    return bad ? 2 : 0;
}

// The logs named, else the data folder's (the one given, else the player's).
int report(const yt::CommandLine& line) {
    std::vector<std::filesystem::path> logs = line.logs;
    if (logs.empty()) {
        const yt::DataFolder::Resolved folders = yt::DataFolder::resolve(line.dataFolder);
        if (!folders.error.empty()) {
            std::fprintf(stderr, "yuletide: %s\n", folders.error.c_str());
            return 2;
        }
        logs.push_back(yt::report::AnalyticsReport::logOf(folders.data));
    }
    const yt::report::AnalyticsReport::Result r = yt::report::AnalyticsReport::write(logs, line.reportFile);
    if (!r.ok) {
        std::fprintf(stderr, "yuletide: %s\n", r.error.c_str());
        return 2;
    }
    std::printf("%s\n", r.summary.c_str());
    return 0;
}

int screenshot(const yt::TypeRegistry& types, const yt::CommandLine& line, const std::filesystem::path& content) {
    yt::DesktopOptions options;
    options.width = line.width;
    options.height = line.height;
    options.flat = line.flat;
    std::string why;
    if (!line.scripts.empty()) {
        // The frame of the script's own run, once its commands are done.
        yt::ScenarioOptions run;
        run.contentFolder = content;
        run.dataFolder = line.dataFolder;
        run.afterScript = [&](yt::Engine& engine) {
            why = yt::DesktopApp::screenshot(engine, *line.screenshot, *line.at, options, content);
        };
        const std::string& script = line.scripts.front();
        const yt::ScenarioResult r = yt::ScenarioRunner(types, run).run(script, script);
        if (r.exitCode == 2) why = "the script cannot be run:\n" + r.transcript;
        else std::fputs(r.transcript.c_str(), stdout);
    } else {
        // A fresh data folder unless one is given, so the picture does not depend on saved progress.
        yt::Application app(types, {content, line.dataFolder});
        // The run's error lines (a model that cannot be read, a refused scene file) on stderr, as in the window.
        app.engine().log().addSink([](const yt::LogLine& l) {
            if (l.channel == yt::LogChannel::Error) std::fprintf(stderr, "yuletide: %s\n", l.text.c_str());
        });
        app.setUp();
        if (!app.addScenes()) {
            why = "the content's scenes cannot be read";
        } else {
            app.start();
            why = yt::DesktopApp::screenshot(app.engine(), *line.screenshot, *line.at, options, content);
        }
    }
    if (!why.empty()) {
        std::fprintf(stderr, "yuletide: %s\n", why.c_str());
        return 2;
    }
    std::printf("wrote %s (%dx%d, at %.2f s)\n", line.screenshot->c_str(), line.width, line.height, *line.at);
    return 0;
}

int play(const yt::TypeRegistry& types, const yt::CommandLine& line, const std::filesystem::path& content) {
    if (!yt::DesktopApp::displayAvailable()) {
        yt::Application app(types, {content, line.dataFolder});
        return playHeadless(app);
    }
    const yt::DataFolder::Resolved folders = yt::DataFolder::resolve(line.dataFolder);
    for (const std::string& note : folders.notes) std::fprintf(stderr, "yuletide: %s\n", note.c_str());
    if (!folders.error.empty()) {
        std::fprintf(stderr, "yuletide: %s\n", folders.error.c_str());
        return 2;
    }
    yt::Application app(types, {.content = content, .data = folders.data, .cache = folders.cache});
    yt::DesktopOptions options;
    options.width = line.width;
    options.height = line.height;
    options.sizeGiven = line.sizeGiven;
    options.reportFrames = line.reportFrames;
    options.flat = line.flat;
    options.watch = line.watch;
    return yt::DesktopApp::play(app, options);
}

}  // namespace

int main(int argc, char** argv) {
    // A server that closes its connection while the TLS library writes to it
    // must fail that request, not end the game by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // The component types are the program's own, the same for every run.
    yt::TypeRegistry& types = yt::TypeRegistry::global();
    yt::Application::registerTypes(types);
#ifdef YT_TEST_FIXTURES
    yt::test::registerFixtureTypes(types);
#endif

    const yt::CommandLine::Parsed parsed = yt::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    std::fputs(parsed.output.c_str(), stdout);
    std::fputs(parsed.error.c_str(), stderr);
    if (!parsed.line) return parsed.exitStatus;
    const yt::CommandLine& line = *parsed.line;
    if (line.command == yt::CommandLine::Command::CheckScenes) return checkScenes(types, line);
    if (line.command == yt::CommandLine::Command::Report) return report(line);

    const std::optional<std::filesystem::path> content = findContent(line.contentFolder);
    if (!content) return 2;
    switch (line.command) {
    case yt::CommandLine::Command::Run: return runScripts(types, line, *content);
    case yt::CommandLine::Command::Autoplay: {
        yt::Application app(types, {*content, line.dataFolder});
        return autoplay(types, app, line);
    }
    case yt::CommandLine::Command::Screenshot: return screenshot(types, line, *content);
    case yt::CommandLine::Command::Play:
    case yt::CommandLine::Command::CheckScenes:
    case yt::CommandLine::Command::Report: break;
    }
    return play(types, line, *content);
}
