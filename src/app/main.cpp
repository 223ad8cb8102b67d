// yuletide: the game's executable.
//
//   yuletide                     the game in a window (headless autoplay without a display)
//   yuletide --screenshot FILE --at SECONDS [SCRIPT]   a frame as a PNG, without a display
//   yuletide run SCRIPT...       scripted runs, headless
//   yuletide autoplay ...        the built-in player plays levels, headless
//   yuletide check-scenes [FILE...]
//
// Reads like the loop of any game: parse the command line, set up, run, shut
// down. Exit status: 0 on success, 1 when an expectation of a script failed,
// 2 for bad usage or bad input, with a one-line reason on stderr.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Application.h"
#include "app/ContentFolder.h"
#include "app/Version.h"
#include "app/autoplay/Autoplay.h"
#include "app/desktop/DesktopApp.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Model.h"
#include "render/ModelLibrary.h"

#ifdef YT_TEST_FIXTURES
#include "scenarios/fixtures/FixtureTypes.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: yuletide [--help] [--version] [--data-dir DIR] [--content DIR] [COMMAND ...]\n"
    "\n"
    "Yuletide, a Christmas driving and flying game.\n"
    "\n"
    "commands:\n"
    "  (none)                 play the game in a window (without a display: the built-in player, headless)\n"
    "  run SCRIPT...          run scenario scripts headless and print their transcripts\n"
    "  autoplay [...]         the built-in player plays levels headless and reports how they went\n"
    "  check-scenes [FILE...] check scene files (all of the content's scenes by default)\n"
    "\n"
    "options:\n"
    "  --help                 show this help (also after a command) and exit\n"
    "  --version              show the version and exit\n"
    "  --data-dir DIR         keep saved values in DIR (default $XDG_DATA_HOME/yuletide)\n"
    "  --content DIR          the game's content (default $YULETIDE_CONTENT, else a content folder\n"
    "                         next to or above the executable, else the source tree's)\n"
    "  --size WxH             the window's size (default 1280x720)\n"
    "  --fps                  print the window's frame rate and frame cost every 5 seconds\n"
    "  --flat                 draw the world in 2D from above (the view where OpenGL 3.3 is missing)\n"
    "  --screenshot FILE --at SECONDS [SCRIPT]\n"
    "                         render the frame at SECONDS of a headless run (after SCRIPT, a\n"
    "                         scenario script, when given) to the PNG file FILE; no display needed\n"
    "\n"
    "exit status: 0 on success, 1 when an expectation of a script failed, 2 for bad usage or bad input.\n";

constexpr const char* kRunUsage =
    "usage: yuletide run [--data-dir DIR] [--content DIR] SCRIPT...\n"
    "\n"
    "Runs each scenario script headless and deterministically, in a fresh temporary\n"
    "data folder unless --data-dir is given, and prints its transcript: log lines,\n"
    "analytics events, scene loads and failed expectations with their lines.\n"
    "The script language is described in docs/scenarios.md.\n"
    "\n"
    "exit status: 0 when every expectation held, 1 when one failed, 2 for a script that cannot be read.\n";

constexpr const char* kCheckUsage =
    "usage: yuletide check-scenes [--content DIR] [FILE...]\n"
    "\n"
    "Checks scene files: JSON syntax, component types, fields and values, binding\n"
    "operations, templates and reference paths. Without files, checks every scene\n"
    "of the content folder. The format is described in docs/scene-format.md.\n"
    "\n"
    "exit status: 0 when every file is sound, 2 otherwise (each problem on stderr).\n";

constexpr const char* kAutoplayUsage =
    "usage: yuletide autoplay [--mode MODE --level N | --all] [--data-dir DIR] [--json FILE] [--log]\n"
    "                         [--trace-writes] [--content DIR]\n"
    "\n"
    "Starts the game from its splash scene in a fresh data folder (or DIR) and lets\n"
    "the built-in player play it as a person would: through the menus, walking to\n"
    "the vehicle, driving to the stop, the gift and the delivery. It prints a line\n"
    "per stage, then a table per level and a check of the ad pacing.\n"
    "\n"
    "  --mode MODE --level N  one level: MODE is sledge, truck, fly or racing, N is 0 to 9\n"
    "                         (a locked level is opened with a rewarded video)\n"
    "  --all                  the forty levels, mode by mode (the default)\n"
    "  --json FILE            also write the report as JSON to FILE\n"
    "  --log                  also print the game's log lines\n"
    "  --trace-writes         also print each settings change: `writing [\"key\", value]` before\n"
    "                         it is written, `wrote [\"key\", value]` once it is committed\n"
    "\n"
    "exit status: 0 when every level was won, 1 when one was not, 2 for bad usage.\n";

int usageError(const std::string& why, const char* command) {
    std::fprintf(stderr, "yuletide: %s (see yuletide %s--help)\n", why.c_str(), command);
    return 2;
}

// The content folder, `named` or looked for; without one, the reason on stderr.
std::optional<std::filesystem::path> findContent(const std::optional<std::filesystem::path>& named) {
    const yt::ContentFolder::Found found = yt::ContentFolder::find(yt::ContentFolder::fromThisProcess(named));
    if (!found.folder.empty()) return found.folder;
    std::fprintf(stderr, "yuletide: %s\n", found.error.c_str());
    return std::nullopt;
}

int runScripts(const std::vector<std::string>& args, std::optional<std::filesystem::path> content) {
    yt::ScenarioOptions options;
    std::vector<std::string> scripts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kRunUsage, stdout);
            return 0;
        }
        if (a == "--data-dir" || a == "--content") {
            // An empty name would mean the working folder.
            if (i + 1 == args.size() || args[i + 1].empty()) return usageError(a + " needs a folder", "run ");
            if (a == "--data-dir")
                options.dataFolder = args[++i];
            else
                content = args[++i];
            continue;
        }
        if (a.rfind("--", 0) == 0) return usageError("unknown option '" + a + "'", "run ");
        scripts.push_back(a);
    }
    if (scripts.empty()) return usageError("run needs at least one script", "run ");
    const std::optional<std::filesystem::path> found = findContent(content);
    if (!found) return 2;
    options.contentFolder = *found;
    int status = 0;
    const yt::ScenarioRunner runner(options);
    for (const std::string& s : scripts) {
        yt::ScenarioResult r = runner.run(s, s);
        std::fputs(r.transcript.c_str(), stdout);
        if (r.exitCode == 2) std::fprintf(stderr, "yuletide: %s cannot be run (see the transcript)\n", s.c_str());
        status = std::max(status, r.exitCode);
    }
    return status;
}

// Without a display to open a window on, playing lets the built-in player
// play the first sledge level headless, with a line per stage, in a fresh data
// folder unless one is given.
int playHeadless(const std::optional<std::filesystem::path>& dataDir, const std::filesystem::path& content) {
    std::printf("yuletide %s: there is no display here ($DISPLAY is not set), so the built-in player plays sledge "
                "level 0 headless (yuletide autoplay --help for more).\n"
                "To play yourself, run `make play` (or yuletide) on a desktop, or under Xvfb: xvfb-run make play\n\n",
                YULETIDE_VERSION);
    yt::AutoplayOptions options;
    options.contentFolder = content;
    options.dataFolder = dataDir;
    options.plan = {{yt::AvailableMode::SLEDGE_MODE, 0}};
    options.onStage = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    const yt::AutoplayResult result = yt::Autoplay::run(options);
    std::printf("\n%s", result.report.text().c_str());
    return result.report.allWon() ? 0 : 1;
}

int autoplay(const std::vector<std::string>& args, const std::optional<std::filesystem::path>& dataDir,
             std::optional<std::filesystem::path> content) {
    yt::AutoplayOptions defaults;
    defaults.dataFolder = dataDir;
    std::string why;
    std::optional<yt::AutoplayCommand> command = yt::Autoplay::parse(args, defaults, why);
    if (!command) return usageError(why, "autoplay ");
    if (command->help) {
        std::fputs(kAutoplayUsage, stdout);
        return 0;
    }
    yt::AutoplayOptions& options = command->options;
    if (!options.contentFolder.empty()) content = options.contentFolder;  // its own --content
    const std::optional<std::filesystem::path> found = findContent(content);
    if (!found) return 2;
    options.contentFolder = *found;
    options.onStage = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    if (command->log) options.onLog = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    if (command->traceWrites)
        options.onWrite = [](const std::string& line) {
            // Flushed at once: a watcher that kills the game knows what it was told.
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    const yt::AutoplayResult result = yt::Autoplay::run(options);
    std::printf("\n%s", result.report.text().c_str());
    if (command->json) {
        std::ofstream out(*command->json);
        out << result.report.json().dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "yuletide: cannot write %s\n", command->json->c_str());
            return 2;
        }
    }
    return result.report.allWon() && result.finished ? 0 : 1;
}

int checkScenes(const std::vector<std::string>& args, std::optional<std::filesystem::path> content) {
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kCheckUsage, stdout);
            return 0;
        }
        if (a == "--content") {
            if (i + 1 == args.size()) return usageError("--content needs a folder", "check-scenes ");
            content = args[++i];
            continue;
        }
        if (a.rfind("--", 0) == 0) return usageError("unknown option '" + a + "'", "check-scenes ");
        files.emplace_back(a);
    }
    if (files.empty()) {
        const std::optional<std::filesystem::path> found = findContent(content);
        if (!found) return 2;
        files = yt::SceneLibrary::sceneFiles(*found / "scenes");
        if (files.empty()) {
            std::printf("no scene files in %s\n", (*found / "scenes").c_str());
            return 0;
        }
    }
    // The models a scene may name: those of the content's models folder.
    std::optional<std::vector<std::string>> models;
    if (const yt::ContentFolder::Found found = yt::ContentFolder::find(yt::ContentFolder::fromThisProcess(content));
        !found.folder.empty())
        models = yt::render::ModelLibrary::modelNames(found.folder / "models");
    const auto checkModels = [&](const yt::Scene& scene, yt::SceneErrors& errors, const std::string& file) {
        if (!models) return;
        scene.forEachObject([&](yt::SceneObject& o) {
            for (const yt::Model* m : o.getComponents<yt::Model>())
                if (!m->name.empty() && !std::binary_search(models->begin(), models->end(), m->name))
                    errors.push_back({file, o.path() + ": Model.name", "no model '" + m->name + "' in content/models"});
        });
    };
    std::size_t bad = 0;
    for (const auto& f : files) {
        const yt::SceneErrors errors = yt::SceneLibrary::check(
            f, [&](const yt::Scene& scene, yt::SceneErrors& e) { checkModels(scene, e, f.string()); });
        for (const yt::SceneError& e : errors) std::fprintf(stderr, "%s\n", e.toString().c_str());
        if (!errors.empty()) ++bad;
    }
    std::printf("%zu scene file%s checked, %zu with problems\n", files.size(), files.size() == 1 ? "" : "s", bad);
    return bad ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef YT_TEST_FIXTURES
    yt::Application::addTypeRegistration(&yt::test::registerFixtureTypes);
#endif
    yt::Application::registerTypes();

    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> content;
    std::optional<std::filesystem::path> screenshot;
    std::optional<double> at;
    int width = 1280, height = 720;
    bool fps = false, flat = false;
    while (!args.empty() && (args[0] == "--fps" || args[0] == "--flat")) {
        (args[0] == "--fps" ? fps : flat) = true;
        args.erase(args.begin());
    }
    // Options before the command.
    while (args.size() >= 2 && (args[0] == "--data-dir" || args[0] == "--content" || args[0] == "--screenshot" ||
                                args[0] == "--at" || args[0] == "--size")) {
        const std::string option = args[0], value = args[1];
        args.erase(args.begin(), args.begin() + 2);
        if (option == "--data-dir") {
            if (value.empty()) return usageError("--data-dir needs a folder", "");
            dataDir = value;
        } else if (option == "--content") content = value;
        else if (option == "--screenshot") screenshot = value;
        else if (option == "--at") {
            char* end = nullptr;
            const double seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end || !(seconds >= 0) || seconds > 36000)
                return usageError("--at needs seconds from 0 to 36000, not '" + value + "'", "");
            at = seconds;
        } else if (char rest = 0; std::sscanf(value.c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width < 160 ||
                                  height < 160 || width > 4096 || height > 4096) {
            return usageError("--size needs WIDTHxHEIGHT from 160 to 4096, not '" + value + "'", "");
        }
    }
    if (screenshot || at) {
        if (!screenshot || !at) return usageError("--screenshot FILE and --at SECONDS go together", "");
        if (args.size() > 1) return usageError("--screenshot takes at most one script", "");
        const std::optional<std::filesystem::path> found = findContent(content);
        if (!found) return 2;
        yt::DesktopOptions options;
        options.contentFolder = *found;
        options.width = width;
        options.height = height;
        options.flat = flat;
        // A fresh folder unless one is given, so the picture does not depend on saved progress.
        std::string pattern = (std::filesystem::temp_directory_path() / "yuletide-shot-XXXXXX").string();
        if (dataDir) options.dataFolder = *dataDir;
        else if (const char* made = ::mkdtemp(pattern.data())) options.dataFolder = made;
        const std::optional<std::filesystem::path> script =
            args.empty() ? std::nullopt : std::optional<std::filesystem::path>(args[0]);
        const std::string why = yt::DesktopApp::screenshot(*screenshot, *at, script, options);
        std::error_code ec;
        if (!dataDir) std::filesystem::remove_all(pattern, ec);
        if (!why.empty()) {
            std::fprintf(stderr, "yuletide: %s\n", why.c_str());
            return 2;
        }
        std::printf("wrote %s (%dx%d, at %.2f s)\n", screenshot->c_str(), width, height, *at);
        return 0;
    }
    if (!args.empty()) {
        const std::string& first = args.front();
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (first == "--help" || first == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (first == "--version") {
            std::printf("yuletide %s\n", YULETIDE_VERSION);
            return 0;
        }
        if (first == "run") return runScripts(rest, content);
        if (first == "autoplay") return autoplay(rest, dataDir, content);
        if (first == "check-scenes") return checkScenes(rest, content);
        return usageError("unknown command or option '" + first + "'", "");
    }
    const std::optional<std::filesystem::path> found = findContent(content);
    if (!found) return 2;
    if (!yt::DesktopApp::displayAvailable()) return playHeadless(dataDir, *found);
    yt::DesktopOptions options;
    options.contentFolder = *found;
    options.dataFolder = yt::DataFolder::resolve(dataDir);
    options.width = width;
    options.height = height;
    options.reportFrames = fps;
    options.flat = flat;
    return yt::DesktopApp::play(options);
}
