// GlFrame: a frame of the game drawn by the 3D renderer: the world, then the
// interface laid over it. The interface is the same GameScreen as the 2D
// view, drawn by SDL's software renderer into a transparent picture that is
// uploaded and blended over the world, so the overlays, the HUD and the
// minimap have one code path whichever way the world is drawn; the models an
// element's Preview shows go over it, in that element's rectangle. Where OpenGL
// runs on the CPU, the world is drawn at the player's share of the size
// (PlayerSettings) and scaled up under the interface. The window
// and the offscreen pictures both draw through it; it needs a current
// OpenGL 3.3 context.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/Painter.h"
#include "platform/core/Log.h"
#include "render/WorldRenderer.h"

namespace yt {

class Engine;
class GameScreen;

class GlFrame {
public:
    // Null, with why, when the renderer cannot be made.
    // Each model that cannot be read gets an error line in `log`.
    static std::unique_ptr<GlFrame> create(const std::filesystem::path& modelsFolder, Log& log, std::string& why);
    ~GlFrame();
    GlFrame(const GlFrame&) = delete;
    GlFrame& operator=(const GlFrame&) = delete;

    // Draws into the bound framebuffer, `pixelWidth` x `pixelHeight`; the
    // interface is laid out for `width` x `height` (the window's size).
    void draw(Engine& engine, GameScreen& screen, int width, int height, int pixelWidth, int pixelHeight);
    const render::WorldRenderer& world() const { return *world_; }
    bool rereadModel(const std::filesystem::path& file, std::string& why) { return world_->rereadModel(file, why); }
    // The painter of the last frame's interface (where its texts went).
    const Painter& painter() const { return *painter_; }

private:
    GlFrame() = default;
    bool resize(int width, int height);

    std::unique_ptr<render::WorldRenderer> world_;
    SDL_Surface* interface_ = nullptr;
    SDL_Renderer* painterTarget_ = nullptr;
    std::unique_ptr<Painter> painter_;
    std::vector<render::WorldRenderer::PreviewSpot> previews_;  // this frame's
};

}  // namespace yt
