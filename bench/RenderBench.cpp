// The 3D renderer on the gameplay scene in play (sledge level 0, the sledge
// driving round in a circle; bench/support/SledgeLevelInPlay.h):
//
// - PrepareFrame and PrepareAndSubmitFrame: what the renderer's CPU spends on
//   a steady frame (FirstFrame: the first, with the town's meshes built) (the draw list from the scene, then the draw calls) with all forty
//   levels loaded against a scene of only the level played. Culling keeps
//   what cannot be seen out of the list: the goals are at most twice the
//   single level's cost and at most 300 draw calls. The submission is drawn
//   into a tiny framebuffer, so filling pixels costs next to nothing.
// - WholeFrame3DAnd2D: a whole 1280x720 frame of the same moment drawn in 3D
//   (Mesa's llvmpipe on the CPU, the interface laid over it, read back) and
//   in 2D (SDL's software renderer), side by side in one run: the goal is the
//   3D frame at most twice the 2D one. Counters in milliseconds. Run with the
//   world whole (world_percent 100) and at the player setting's default share
//   of the size, as llvmpipe draws it unless the player says otherwise; with
//   LP_NUM_THREADS=2 for a small machine. Means, and medians over the frames
//   (the ratio's of each frame's pair): on a busy machine other work lands on
//   some frames, and llvmpipe's threads wait for a core more than one thread does.
//
// Every run also reports the GPU memory of the frame: the meshes, the
// instance buffer, the interface's texture and the framebuffer.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/GameScreen.h"
#include "app/desktop/GlFrame.h"
#include "menus/PlayerSettings.h"
#include "render/FrameBuilder.h"
#include "render/GlContext.h"
#include "render/ModelLibrary.h"
#include "render/RenderTarget.h"
#include "render/WorldRenderer.h"
#include "support/SledgeLevelInPlay.h"

namespace {

using namespace yt;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// An OpenGL 3.3 context without a display (llvmpipe) where none is asked for.
std::unique_ptr<render::GlContext> offscreenContext(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    std::unique_ptr<render::GlContext> gl = render::GlContext::offscreen(why);
    if (!gl) state.SkipWithError(("no OpenGL 3.3: " + why).c_str());
    return gl;
}

void reportMemory(benchmark::State& state, const render::FrameStats& s, int width, int height) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["gpu_KiB"] = static_cast<double>(s.bufferBytes + static_cast<std::size_t>(width * height * 8)) / 1024;
}

// state.range(0): 0 for the real scene with all forty levels, 1 for the scene
// with only the level played.
void PrepareFrame(benchmark::State& state) {
    bench::SledgeLevelInPlay play(state.range(0) == 1, "renderbench");
    if (!play.problem.empty()) {
        state.SkipWithError(play.problem.c_str());
        return;
    }
    render::ModelLibrary models(bench::contentFolder() / "models");
    render::FrameBuilder builder(models);
    render::Frame frame;
    for (auto _ : state) {
        builder.build(play.engine, 16.0f / 9.0f, frame);
        benchmark::DoNotOptimize(frame.list.batches().data());
    }
    state.counters["objects"] = static_cast<double>(play.objects);
    state.counters["items"] = static_cast<double>(frame.list.size());
    state.counters["batches"] = static_cast<double>(frame.list.batches().size());
}
BENCHMARK(PrepareFrame)->ArgName("one_level")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void PrepareAndSubmitFrame(benchmark::State& state) {
    bench::SledgeLevelInPlay play(state.range(0) == 1, "renderbench");
    if (!play.problem.empty()) {
        state.SkipWithError(play.problem.c_str());
        return;
    }
    const std::unique_ptr<render::GlContext> gl = offscreenContext(state);
    if (!gl) return;
    std::string why;
    std::unique_ptr<render::WorldRenderer> world = render::WorldRenderer::create(bench::contentFolder() / "models", why);
    if (!world) {
        state.SkipWithError(why.c_str());
        return;
    }
    {
        render::RenderTarget target(16, 9);
        target.bind();
        // Steady frames: the first (the town's meshes built) is FirstFrame's.
        world->draw(play.engine, 1280, 720);
        glFinish();
        for (auto _ : state) {
            world->draw(play.engine, 1280, 720);
            glFinish();
        }
        reportMemory(state, world->stats(), 16, 9);
        state.counters["objects"] = static_cast<double>(play.objects);
    }
    world.reset();  // while its context is current
}
BENCHMARK(PrepareAndSubmitFrame)->ArgName("one_level")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first frame of a level in play, apart from the steady ones: the scene's
// town planned and its meshes built, then the frame drawn; each iteration on
// a fresh fixture (made outside the timing).
void FirstFrame(benchmark::State& state) {
    const std::unique_ptr<render::GlContext> gl = offscreenContext(state);
    if (!gl) return;
    render::RenderTarget target(16, 9);
    target.bind();
    for (auto _ : state) {
        state.PauseTiming();
        auto play = std::make_unique<bench::SledgeLevelInPlay>(state.range(0) == 1, "renderbench");
        if (!play->problem.empty()) {
            state.SkipWithError(play->problem.c_str());
            return;
        }
        std::string why;
        std::unique_ptr<render::WorldRenderer> world = render::WorldRenderer::create(bench::contentFolder() / "models", why);
        if (!world) {
            state.SkipWithError(why.c_str());
            return;
        }
        target.bind();
        state.ResumeTiming();
        world->draw(play->engine, 1280, 720);
        glFinish();
        state.PauseTiming();
        world.reset();
        play.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstFrame)->ArgName("one_level")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

void WholeFrame3DAnd2D(benchmark::State& state) {
    constexpr int kWidth = 1280, kHeight = 720;
    if (!(TTF_WasInit() || TTF_Init() == 0)) {
        state.SkipWithError("no SDL_ttf");
        return;
    }
    bench::SledgeLevelInPlay play(false, "renderbench");
    if (!play.problem.empty()) {
        state.SkipWithError(play.problem.c_str());
        return;
    }
    PlayerSettings::of(play.engine).set(PlayerSettings::kSoftwareWorldScale, static_cast<std::int32_t>(state.range(0)));
    const std::unique_ptr<render::GlContext> gl = offscreenContext(state);
    if (!gl) return;
    std::string why;
    std::unique_ptr<GlFrame> frame = GlFrame::create(bench::contentFolder() / "models", play.engine.log(), why);
    if (!frame) {
        state.SkipWithError(why.c_str());
        return;
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* flatRenderer = SDL_CreateSoftwareRenderer(flat);
    {
        render::RenderTarget target(kWidth, kHeight);
        target.bind();
        Painter painter(flatRenderer, DesktopApp::fontFile());
        GameScreen screen3d, screen2d;
        double world3d = 0, read3d = 0, all3d = 0, all2d = 0;
        std::vector<double> frames3d, frames2d, ratios;
        for (auto _ : state) {
            play.engine.runFrame(1.0 / 60);
            Clock::time_point t = Clock::now();
            frame->draw(play.engine, screen3d, kWidth, kHeight, kWidth, kHeight);
            glFinish();
            world3d += millisecondsSince(t);
            const Clock::time_point r = Clock::now();
            target.read(static_cast<std::uint8_t*>(picture->pixels), picture->pitch);
            read3d += millisecondsSince(r);
            all3d += millisecondsSince(t);
            frames3d.push_back(millisecondsSince(t));
            t = Clock::now();
            screen2d.draw(painter, play.engine);
            SDL_RenderPresent(flatRenderer);
            frames2d.push_back(millisecondsSince(t));
            all2d += frames2d.back();
            ratios.push_back(frames2d.back() > 0 ? frames3d.back() / frames2d.back() : 0);
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["ms_3d"] = all3d / n;
        state.counters["ms_3d_draw"] = world3d / n;
        state.counters["ms_3d_readback"] = read3d / n;
        state.counters["ms_2d"] = all2d / n;
        state.counters["ratio_3d_to_2d"] = all2d > 0 ? all3d / all2d : 0;
        state.counters["median_ms_3d"] = median(frames3d);
        state.counters["median_ms_2d"] = median(frames2d);
        state.counters["median_ratio"] = median(ratios);
        reportMemory(state, frame->world().stats(), kWidth, kHeight);
        state.counters["world_width"] = frame->world().stats().worldWidth;
        state.counters["software"] = frame->world().software() ? 1 : 0;
    }
    SDL_DestroyRenderer(flatRenderer);
    SDL_FreeSurface(flat);
    SDL_FreeSurface(picture);
    frame.reset();  // while its context is current
}
BENCHMARK(WholeFrame3DAnd2D)
    ->ArgName("world_percent")
    ->Arg(100)
    ->Arg(PlayerSettings::kSoftwareWorldScale.fallback)
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

}  // namespace
