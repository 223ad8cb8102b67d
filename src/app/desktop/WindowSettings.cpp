/*
 * Carries the stored settings to the window, its renderer or GL context and the sound player, and
 * stores the window's size. The apply step passes the volumes on at every call, but touches full
 * screen and vsync only when the setting differs from the value last tried. The size that resized
 * stores is what restoreSize reads back.
 */
#include "app/desktop/WindowSettings.h"

#include "app/desktop/SoundPlayer.h"
#include "menus/PlayerSettings.h"
#include "platform/core/Engine.h"

namespace yt {

void WindowSettings::restoreSize(Engine& engine) {
    PlayerSettings& settings = PlayerSettings::of(engine);
    // Size before position: SDL centres the window by the size it has at that moment.
    SDL_SetWindowSize(window_, settings.get(PlayerSettings::kWindowWidth), settings.get(PlayerSettings::kWindowHeight));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void WindowSettings::apply(Engine& engine, SoundPlayer& sound) {
    PlayerSettings& settings = PlayerSettings::of(engine);
    sound.setMusicVolume(settings.musicVolume());
    sound.setEffectsVolume(settings.effectsVolume());
    // An empty optional differs from both true and false, so the first call sets the mode whatever
    // it is.
    if (const bool full = settings.fullscreen(); fullscreen_ != full) {
        // The desktop's own mode: no change of the display's resolution.
        if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            engine.log().error(std::string("Settings: cannot ") + (full ? "go full screen: " : "leave full screen: ") +
                               SDL_GetError());
        // Kept even when SDL refused, so a failure is logged once and not tried again every frame.
        fullscreen_ = full;
    }
    if (const bool sync = settings.vsync(); vsync_ != sync) {
        const int failed = renderer_ ? SDL_RenderSetVSync(renderer_, sync ? 1 : 0) : SDL_GL_SetSwapInterval(sync ? 1 : 0);
        if (failed != 0)
            engine.log().error(std::string("Settings: cannot switch vsync ") + (sync ? "on: " : "off: ") + SDL_GetError());
        vsync_ = sync;
        // The settings panel shows what is in force, not what was asked for.
        settings.setVsyncInForce(failed == 0 ? sync : vsyncNow());
    }
}

bool WindowSettings::vsyncNow() const {
    if (renderer_) {
        SDL_RendererInfo info{};
        return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    // -1 is adaptive vsync: on.
    return SDL_GL_GetSwapInterval() != 0;
}

void WindowSettings::resized(Engine& engine, int width, int height) {
    // A size filling the display must not replace the windowed size.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))
        return;
    PlayerSettings& settings = PlayerSettings::of(engine);
    // Only a change is written: a resize is many events.
    if (settings.get(PlayerSettings::kWindowWidth) != width) settings.set(PlayerSettings::kWindowWidth, width);
    if (settings.get(PlayerSettings::kWindowHeight) != height) settings.set(PlayerSettings::kWindowHeight, height);
}

}  // namespace yt
