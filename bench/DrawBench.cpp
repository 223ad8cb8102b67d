// Drawing one frame of the gameplay scene in play (1280x720, SDL's software
// renderer, as the window does on a machine without a graphics card): the
// window must keep to 60 frames a second, 16.7 ms a frame in all.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>

#include "app/Application.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/GameScreen.h"
#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/store/SettingsStore.h"

namespace {

using namespace yt;

void DrawGameplayFrame(benchmark::State& state) {
    Application::registerTypes(TypeRegistry::global());
    const std::filesystem::path content = std::filesystem::path(YT_SOURCE_DIR) / "content";
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "yuletide-drawbench";
    std::filesystem::remove_all(data);
    Engine engine;
    Application::setUp(engine, data, content);
    Application::addScenes(engine, content / "scenes");
    ModeSelection::selectedMode = AvailableMode::SLEDGE_MODE;
    engine.scenes().load("GamePlay");
    for (int i = 0; i < 700 && !GameManager::instance()->timeStar; ++i) {
        engine.runFrame(1.0 / 60);
        if (GameManager* gm = GameManager::instance(); gm && gm->GoObjective && gm->GoObjective->activeInHierarchy())
            gm->HideObjective();
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        Painter painter(renderer, DesktopApp::fontFile());
        GameScreen screen;
        for (auto _ : state) {
            engine.runFrame(1.0 / 60);
            screen.draw(painter, engine);
            SDL_RenderPresent(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    std::filesystem::remove_all(data);
}
BENCHMARK(DrawGameplayFrame)->Unit(benchmark::kMillisecond);

}  // namespace
