// Loading a scene file of 5,000 objects, against nlohmann-json parsing the
// same text: reading, checking and building should cost a small multiple of
// the parse alone. The same for the real gameplay scene (all forty levels):
// its load should cost at most 3 times the parse of its text.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Application.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/TypeRegistry.h"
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
        auto doc = SceneFile::parse(TypeRegistry::global(), text, "bench.json", "Bench", errors);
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

const std::string& gamePlayText() {
    static const std::string text = [] {
        std::ifstream in(std::filesystem::path(YT_SOURCE_DIR) / "content" / "scenes" / "GamePlay.json",
                         std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }();
    return text;
}

// The baseline: nlohmann-json's parse of the text alone (comments allowed, as the file has them).
void BM_ParseGamePlayJsonOnly(benchmark::State& state) {
    const std::string& text = gamePlayText();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, true, true));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseGamePlayJsonOnly)->Unit(benchmark::kMillisecond);

// The parse the loader itself makes, keeping members in file order (so errors
// are listed in the order they were written): the floor of its load.
void BM_ParseGamePlayOrderedJson(benchmark::State& state) {
    const std::string& text = gamePlayText();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text, nullptr, true, true));
}
BENCHMARK(BM_ParseGamePlayOrderedJson)->Unit(benchmark::kMillisecond);

// Reads the gameplay scene's text; on a refusal the benchmark is skipped with the first error.
std::unique_ptr<SceneDocument> readGamePlay(benchmark::State& state, const std::string& text, SceneErrors& errors) {
    auto doc = SceneFile::parse(TypeRegistry::global(), text, "GamePlay.json", "GamePlay", errors);
    if (!doc) state.SkipWithError(errors.empty() ? "GamePlay.json refused" : errors.front().toString().c_str());
    return doc;
}

// Reading and checking only: the parse, templates, fields and references.
void BM_ReadGamePlayDocument(benchmark::State& state) {
    Application::registerTypes(TypeRegistry::global());
    const std::string& text = gamePlayText();
    for (auto _ : state) {
        SceneErrors errors;
        auto doc = readGamePlay(state, text, errors);
        if (!doc) return;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadGamePlayDocument)->Unit(benchmark::kMillisecond);

// The whole load of the gameplay scene: read, check, and build every object
// and component; state.range(0) 1 counts the scene's teardown too.
void BM_LoadGamePlayScene(benchmark::State& state) {
    Application::registerTypes(TypeRegistry::global());
    const std::string& text = gamePlayText();
    const bool withTeardown = state.range(0) == 1;
    Engine engine;
    std::size_t objects = 0;
    for (auto _ : state) {
        SceneErrors errors;
        auto doc = readGamePlay(state, text, errors);
        if (!doc) return;
        auto scene = std::make_unique<Scene>(engine, "GamePlay");
        if (!SceneBuilder::build(*doc, *scene, errors)) {
            state.SkipWithError(errors.front().toString().c_str());
            return;
        }
        objects = scene->objectCount();
        if (!withTeardown) state.PauseTiming();
        scene.reset();
        doc.reset();
        if (!withTeardown) state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadGamePlayScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
