#include "app/desktop/GlFrame.h"

#include <cmath>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/GameScreen.h"
#include "menus/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/ui/Preview.h"

namespace yt {

std::unique_ptr<GlFrame> GlFrame::create(const std::filesystem::path& modelsFolder, Log& log, std::string& why) {
    std::unique_ptr<GlFrame> f(new GlFrame);
    f->world_ = render::WorldRenderer::create(modelsFolder, why);
    if (!f->world_) return nullptr;
    for (const std::string& problem : f->world_->models().problems())
        log.error("Cannot read the model " + problem + ": it is left out");
    return f;
}

GlFrame::~GlFrame() {
    painter_.reset();
    if (painterTarget_) SDL_DestroyRenderer(painterTarget_);
    if (interface_) SDL_FreeSurface(interface_);
}

bool GlFrame::resize(int width, int height) {
    if (interface_ && interface_->w == width && interface_->h == height) return true;
    painter_.reset();
    if (painterTarget_) SDL_DestroyRenderer(painterTarget_);
    if (interface_) SDL_FreeSurface(interface_);
    painterTarget_ = nullptr;
    // RGBA32 is R, G, B, A in memory, as OpenGL's GL_RGBA bytes.
    interface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!interface_) return false;
    painterTarget_ = SDL_CreateSoftwareRenderer(interface_);
    if (!painterTarget_) return false;
    painter_ = std::make_unique<Painter>(painterTarget_, DesktopApp::fontFile());
    return true;
}

void GlFrame::draw(Engine& engine, GameScreen& screen, int width, int height, int pixelWidth, int pixelHeight) {
    world_->setSoftwareScale(PlayerSettings::of(engine).softwareWorldScale());
    // A full-screen ad is opaque over the whole picture: nothing under it is drawn.
    if (AdService::of(engine).adOnScreen()) world_->drawHidden(pixelWidth, pixelHeight);
    else world_->draw(engine, pixelWidth, pixelHeight);
    if (!resize(width, height)) return;
    // Blending onto a transparent picture leaves it premultiplied, which is
    // how it is laid over the world.
    screen.draw(*painter_, engine, true);
    SDL_RenderPresent(painterTarget_);
    // Nothing of the game is drawn over a full-screen ad, the confetti neither.
    world_->drawInterface(interface_->pixels, interface_->w, interface_->h, interface_->pitch, screen.modal(engine));
    // The previews of the interface (the mode cards' vehicles), where it
    // shows them: not under a panel drawn over theirs, nor under an ad.
    previews_.clear();
    if (screen.modal(engine)) return;
    const float sx = static_cast<float>(pixelWidth) / static_cast<float>(width);
    const float sy = static_cast<float>(pixelHeight) / static_cast<float>(height);
    for (const Preview* p : engine.findObjectsOfType<Preview>()) {
        RectF r;
        if (!p->isActiveAndEnabled() || !screen.interface().uncoveredRectOf(p->object(), r)) continue;
        const int x = static_cast<int>(std::lround(r.x * sx)), y = static_cast<int>(std::lround(r.y * sy));
        previews_.push_back({&p->object(), x, y, static_cast<int>(std::lround((r.x + r.w) * sx)) - x,
                             static_cast<int>(std::lround((r.y + r.h) * sy)) - y});
    }
    world_->drawPreviews(engine, previews_, pixelHeight);
}

}  // namespace yt
