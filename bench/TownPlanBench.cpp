// The town of the largest scene (the gameplay scene, all forty levels loaded)
// planned from its roads and marked places: what a scene load costs the
// first frame that asks for it. Asked again in the same scene it is the plan
// already made (SceneTown), which the second benchmark shows.
#include <benchmark/benchmark.h>

#include "platform/kits/SceneTown.h"
#include "platform/kits/TownPlan.h"
#include "support/SledgeLevelInPlay.h"

namespace {

using namespace yt;

bench::SledgeLevelInPlay& gamePlay() {
    static bench::SledgeLevelInPlay level(false, "town");
    return level;
}

void BM_PlanTheTownOfTheGameplayScene(benchmark::State& state) {
    bench::SledgeLevelInPlay& level = gamePlay();
    if (!level.problem.empty()) {
        state.SkipWithError(level.problem.c_str());
        return;
    }
    std::size_t placements = 0;
    for (auto _ : state) {
        const TownPlan plan = TownPlan::planOf(level.engine);
        placements = plan.placements().size();
        benchmark::DoNotOptimize(placements);
    }
    state.counters["placements"] = static_cast<double>(placements);
    state.counters["objects"] = static_cast<double>(level.objects);
}
BENCHMARK(BM_PlanTheTownOfTheGameplayScene)->Unit(benchmark::kMillisecond);

void BM_TheScenesTownAskedAgain(benchmark::State& state) {
    bench::SledgeLevelInPlay& level = gamePlay();
    if (!level.problem.empty()) {
        state.SkipWithError(level.problem.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(&TownPlan::of(level.engine));
}
BENCHMARK(BM_TheScenesTownAskedAgain);

}  // namespace
