// One frame of the gameplay scene in play (sledge level 0, Santa at the wheel
// and the sledge driving round in a circle, so physics, triggers and the
// follow camera all run) with all forty levels loaded, against the same frame
// of a scene that holds only the level being played. The levels not played are
// switched off, so they should cost next to nothing: the goal is a frame of
// the full scene at most twice that of the single level.
#include <benchmark/benchmark.h>

#include "support/SledgeLevelInPlay.h"

namespace {

using namespace yt;

// state.range(0): 0 for the real scene with all forty levels, 1 for the scene
// with only the level played.
void GameplayFrame(benchmark::State& state) {
    bench::SledgeLevelInPlay play(state.range(0) == 1, "framebench");
    if (!play.problem.empty()) {
        state.SkipWithError(play.problem.c_str());
        return;
    }
    for (auto _ : state) play.engine.runFrame(1.0 / 60);
    state.counters["objects"] = static_cast<double>(play.objects);
    state.counters["speed"] = play.playerSpeed();  // still driving when measured
    state.counters["error_lines"] = static_cast<double>(play.errorLines());
}
// A fixed count of frames: 50 s of game time, well inside the level's 180 s.
BENCHMARK(GameplayFrame)->ArgName("one_level")->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
