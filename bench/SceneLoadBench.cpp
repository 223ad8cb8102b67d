// Loading a scene file of 5,000 objects, against nlohmann-json parsing the
// same text: reading, checking and building should cost a small multiple of
// the parse alone.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scenes/SceneBuilder.h"
#include "platform/scenes/SceneFile.h"
#include "platform/ui/UiTypes.h"

namespace {

using namespace yt;

// 100 levels made from a template, each with 48 coins and a pickup pointing
// at its delivery point: 5,000 objects with colliders, texts and references.
std::string makeSceneText() {
    std::string coins;
    for (int c = 0; c < 48; ++c)
        coins += fmt::format(
            R"({{"name": "Coin {}", "transform": {{"position": [{}, 0, 3]}}, "components": [{{"type": "SphereCollider", "isTrigger": true, "radius": 0.5}}]}},)",
            c, c * 2);
    std::string text = R"({"templates": {"Level": {"name": "Level", "children": [)" + coins +
                       R"({"name": "Pickup", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                            {"type": "Text", "text": "Gift"}]},
                           {"name": "Delivery", "active": false, "components": [{"type": "BoxCollider", "isTrigger": true}]}]}},
                       "objects": [)";
    for (int l = 0; l < 100; ++l) {
        if (l) text += ",";
        text += fmt::format(R"({{"template": "Level", "name": "Level {}", "transform": {{"position": [{}, 0, 0]}}}})", l,
                            l * 200);
    }
    return text + "]}";
}

// The same 5,000 objects written out one by one, without templates.
std::string makeFlatSceneText() {
    std::string text = R"({"objects": [)";
    for (int l = 0; l < 100; ++l) {
        if (l) text += ",";
        text += fmt::format(R"({{"name": "Level {}", "transform": {{"position": [{}, 0, 0]}}, "children": [)", l, l * 200);
        for (int c = 0; c < 48; ++c)
            text += fmt::format(
                R"({{"name": "Coin {}", "transform": {{"position": [{}, 0, 3]}}, "components": [{{"type": "SphereCollider", "isTrigger": true, "radius": 0.5}}]}},)",
                c, c * 2);
        text += fmt::format(
            R"({{"name": "Pickup", "components": [{{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}},
                 {{"type": "Text", "text": "Gift"}}]}},
               {{"name": "Delivery", "active": false, "components": [{{"type": "BoxCollider", "isTrigger": true}}]}}]}})");
    }
    return text + "]}";
}

const std::string& sceneText(bool flat) {
    static const std::string withTemplates = makeSceneText();
    static const std::string written = makeFlatSceneText();
    return flat ? written : withTemplates;
}

void registerTypes() {
    registerPhysicsTypes(TypeRegistry::global());
    registerUiTypes(TypeRegistry::global());
}

// state.range(0): 1 for the file written out, 0 for the one made with a template.
void BM_ParseJsonOnly(benchmark::State& state) {
    const std::string& text = sceneText(state.range(0) == 1);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseJsonOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Read, check, expand templates, resolve references, and build every object
// and component through the type registry.
void BM_LoadSceneOf5000Objects(benchmark::State& state) {
    registerTypes();
    const std::string& text = sceneText(state.range(0) == 1);
    Engine engine;
    std::size_t objects = 0;
    for (auto _ : state) {
        SceneErrors errors;
        auto doc = SceneFile::parse(text, "bench.json", "Bench", errors);
        auto scene = std::make_unique<Scene>(engine, "Bench");
        SceneBuilder::build(*doc, *scene, errors);
        objects = scene->objectCount();
        state.PauseTiming();  // tearing the scene down is not loading it
        scene.reset();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadSceneOf5000Objects)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
