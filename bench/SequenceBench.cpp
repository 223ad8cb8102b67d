// Resuming timed sequences: a waiting sequence should cost a few virtual calls
// to resume, not a search.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace {

using namespace yt;

struct Waiter final : Component {
    int resumed = 0;
    Sequence loop() {
        for (;;) {
            co_await WaitSeconds{0};
            ++resumed;
        }
    }
};

void BM_Resume10kWaitingSequences(benchmark::State& state) {
    Engine engine;
    engine.scenes().registerScene("Bench", [](Scene& s, std::string&) {
        s.createObject("Holder").addComponent<Waiter>();
        return true;
    });
    engine.scenes().load("Bench");
    auto* w = engine.scenes().activeScene()->find("Holder")->getComponent<Waiter>();
    for (int i = 0; i < 10'000; ++i) w->startSequence(w->loop());
    engine.sequences().resumeDue();  // every sequence is waiting now
    for (auto _ : state) engine.sequences().resumeDue();
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_Resume10kWaitingSequences)->Unit(benchmark::kMicrosecond);

struct OneShot final : Component {
    Sequence once() { co_await WaitSeconds{0}; }
};

// `range(0)` one-shot waits of one component all ending in the same frame:
// each ending takes its id out of the owner's list, which must not cost a
// search, so 10,000 should cost about ten times 1,000.
void BM_OneShotWaitsEndingInOneFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine engine;
    engine.scenes().registerScene("Bench", [](Scene& s, std::string&) {
        s.createObject("Holder").addComponent<OneShot>();
        return true;
    });
    engine.scenes().load("Bench");
    auto* holder = engine.scenes().activeScene()->find("Holder")->getComponent<OneShot>();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i) holder->startSequence(holder->once());
        state.ResumeTiming();
        engine.sequences().resumeDue();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OneShotWaitsEndingInOneFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

struct Plain {
    virtual ~Plain() = default;
    virtual void update() = 0;
};
struct PlainTick final : Plain {
    int n = 0;
    void update() override { ++n; }
};

void BM_TenThousandVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> owned;
    for (int i = 0; i < 10'000; ++i) owned.push_back(std::make_unique<PlainTick>());
    for (auto _ : state) {
        for (auto& p : owned) p->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_TenThousandVirtualCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
