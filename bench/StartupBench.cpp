// From launch to the main menu on a fresh install: a new engine and data
// folder, the services' settings, the scene files read and checked, the splash
// started, then frames of 1/60 s of game time until the main menu is the
// active scene. With every stand-in service answering at once (each latency
// and delay set to 0, the consent form answered at once) what is left is the
// game's own start-up: its wall time, and as counters the frames and game
// seconds it took. The splash waits in game time for the ad layer (consent,
// the app-open ad) and leaves as soon as it is through, so with answers at
// once those are a few frames, and the goal is that the wall time is mostly
// the reading of the scenes (StartUpToTheSplash). The same run with the
// latencies of content/config/services.json is there for comparison; headless,
// their real time passes with the frames, so it costs frames, not waiting.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/services/ServiceSettings.h"

namespace {

using namespace yt;

const std::filesystem::path kContent = std::filesystem::path(YT_SOURCE_DIR) / "content";
constexpr double kFrame = 1.0 / 60;
constexpr int kMostFrames = 60 * 60;  // a minute of game time: far more than the splash needs

std::filesystem::path freshDataFolder() {
    const auto path = std::filesystem::temp_directory_path() / ("yuletide-startbench-" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    return path;
}

// Every latency and delay of the stand-ins to 0, and nobody to wait for.
void answerAtOnce(Engine& engine) {
    ServiceSettings& settings = ServiceSettings::of(engine);
    for (const std::string& name : settings.names()) {
        const bool delay = name.ends_with("atency") || name == "ads.showDuration" || name == "ads.rewardAfter" ||
                           name == "scenes.backgroundLoadTime";
        std::string problem;
        if (delay) problem = settings.set(name, Value(0.0));
        if (name.ends_with(".waitForPerson")) problem = settings.set(name, Value(false));
        if (!problem.empty()) engine.log().error("StartupBench: " + name + ": " + problem);
    }
}

// The launch up to the splash's first frame: what every start pays before the
// splash's own wait.
void StartUpToTheSplash(benchmark::State& state) {
    Application::registerTypes(TypeRegistry::global());  // once per process, as main() does
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path data = freshDataFolder();
        state.ResumeTiming();
        {
            Engine engine;
            Application::setUp(engine, data, kContent);
            answerAtOnce(engine);
            Application::addScenes(engine, kContent / "scenes");
            Application::start(engine);
            engine.runFrame(kFrame);
            benchmark::DoNotOptimize(engine.scenes().activeScene());
            state.PauseTiming();  // the engine's shutdown is not the start
        }
        std::filesystem::remove_all(data);
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpToTheSplash)->Unit(benchmark::kMillisecond)->UseRealTime();

// state.range(0): 1 for services answering at once, 0 for those of services.json.
void StartUpToTheMainMenu(benchmark::State& state) {
    Application::registerTypes(TypeRegistry::global());
    const bool atOnce = state.range(0) == 1;
    int frames = 0;
    double gameSeconds = 0;
    std::size_t errorLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path data = freshDataFolder();
        state.ResumeTiming();
        {
            Engine engine;
            LogCapture capture(engine.log());
            Application::setUp(engine, data, kContent);
            if (atOnce) answerAtOnce(engine);
            Application::addScenes(engine, kContent / "scenes");
            Application::start(engine);
            frames = 0;
            while (engine.scenes().activeSceneName() != "MainMenu" && frames < kMostFrames) {
                engine.runFrame(kFrame);
                ++frames;
            }
            state.PauseTiming();
            gameSeconds = engine.time().time();
            errorLines = capture.errors().size();
            if (engine.scenes().activeSceneName() != "MainMenu") {
                state.SkipWithError("the main menu never came up");
                break;
            }
        }
        std::filesystem::remove_all(data);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["game_s"] = gameSeconds;
    state.counters["error_lines"] = static_cast<double>(errorLines);
}
BENCHMARK(StartUpToTheMainMenu)->ArgName("at_once")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
