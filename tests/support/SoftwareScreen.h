// The window's interface without a window: a GameScreen drawn by SDL's
// software renderer into a picture of its own, as the window lays it out. The
// focus and the pointer work on what its last draw laid out, as in the window.
#pragma once

#include <SDL.h>

#include <stdexcept>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/GameScreen.h"
#include "app/desktop/Painter.h"
#include "platform/core/Engine.h"

namespace yt::test {

class SoftwareScreen {
public:
    explicit SoftwareScreen(int width = 1280, int height = 720)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
        if (!renderer_) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
        painter_ = std::make_unique<Painter>(renderer_, DesktopApp::fontFile());
    }
    ~SoftwareScreen() {
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    void draw(Engine& engine) {
        screen.draw(*painter_, engine);
        SDL_RenderPresent(renderer_);
    }
    // The colour at a pixel of the last draw, 0 to 255 each.
    SDL_Color pixel(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    GameScreen screen;

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<Painter> painter_;
};

}  // namespace yt::test
