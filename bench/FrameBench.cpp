// The cost of a frame: it should grow with what is active, not with what
// exists, and the every-frame dispatch should stay close to a plain loop of
// the same virtual calls.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"

namespace {

using namespace yt;

struct Tick final : Component {
    int n = 0;
    void update() override { ++n; }
};

void buildScene(Engine& engine, int objects, int active) {
    engine.scenes().registerScene("Bench", [objects, active](Scene& s, std::string&) {
        SceneObject& hidden = s.createObject("Hidden");
        hidden.setActive(false);
        for (int i = 0; i < objects; ++i) {
            SceneObject& o = i < active ? s.createObject("Active") : s.createObject("Inactive", &hidden);
            o.addComponent<Tick>();
        }
        return true;
    });
    engine.scenes().load("Bench");
    engine.runFrame(1.0 / 60);  // first frame: the before-first-frame hooks
}

void BM_Frame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const int active = static_cast<int>(state.range(1));
    Engine engine;
    buildScene(engine, objects, active);
    for (auto _ : state) engine.runFrame(1.0 / 60);
    state.counters["objects"] = objects;
    state.counters["active"] = active;
}
BENCHMARK(BM_Frame)->Args({10'000, 10'000})->Args({1'000, 1'000})->Args({100'000, 1'000})->Unit(benchmark::kMicrosecond);

// The baseline: the same update calls on the same components, from a plain
// vector, with nothing else around them.
void BM_PlainLoopOverTheSameComponents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    buildScene(engine, n, n);
    std::vector<Component*> list;
    for (Tick* t : engine.findObjectsOfType<Tick>()) list.push_back(t);
    for (auto _ : state) {
        for (Component* c : list) c->update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoopOverTheSameComponents)->Arg(10'000)->Arg(1'000)->Unit(benchmark::kMicrosecond);

}  // namespace
