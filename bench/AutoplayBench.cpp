// The built-in player through all forty levels from a fresh install, menus
// and ads included: how many seconds of game time it simulates per second of
// wall time on one core (the goal is at least 500), and the process's peak
// memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "app/Application.h"
#include "app/autoplay/Autoplay.h"
#include "platform/reflect/TypeRegistry.h"

namespace {

using namespace yt;

void AutoplayAllLevels(benchmark::State& state) {
    Application::registerTypes(TypeRegistry::global());
    AutoplayOptions options;
    options.plan = LevelPlan::everyLevel();
    double gameSeconds = 0;
    double won = 0;
    for (auto _ : state) {
        Application app(TypeRegistry::global(), {std::filesystem::path(YT_SOURCE_DIR) / "content", std::nullopt});
        const AutoplayResult r = Autoplay::run(app, options);
        gameSeconds += r.gameSeconds;
        won = static_cast<double>(r.report.allWon());
    }
    // Game seconds per wall second: divided by the loop's time.
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["all_won"] = won;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(AutoplayAllLevels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
