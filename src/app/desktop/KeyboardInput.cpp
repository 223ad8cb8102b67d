/*
 * Turns the keyboard into game input by two paths. Key events become screen commands or switch
 * full screen, while update reads the keys held at that moment and writes them into the engine's
 * ControlInput. The arrows feed both, so one press can send a command and also steer. Steering and
 * walking keep state between updates, until a modal one resets it.
 */
#include "app/desktop/KeyboardInput.h"

#include <cmath>

#include "app/desktop/GameScreen.h"
#include "game/level/GameManager.h"
#include "menus/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"

namespace yt {

void KeyboardInput::keyDown(Engine& engine, GameScreen& screen, SDL_Keycode key, bool repeat) {
    switch (key) {
    case SDLK_UP: return screen.command(engine, Command::Up);
    case SDLK_DOWN: return screen.command(engine, Command::Down);
    case SDLK_LEFT: return screen.command(engine, Command::Left);
    case SDLK_RIGHT: return screen.command(engine, Command::Right);
    default: break;
    }
    // The arrows are handled above this, so holding one repeats its command; a held F11 would
    // otherwise keep flipping full screen.
    if (repeat) return;
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return screen.command(engine, Command::Press);
    // In a level Escape is the pause key; in the menus it goes back.
    case SDLK_ESCAPE: return screen.command(engine, GameManager::instance() ? Command::Pause : Command::Back);
    case SDLK_F9: return screen.command(engine, Command::Inspector);
    case SDLK_F11: {
        PlayerSettings& settings = PlayerSettings::of(engine);
        settings.set(PlayerSettings::kFullscreen, settings.fullscreen() ? 0 : 1);
        return;
    }
    default: return;
    }
}

void KeyboardInput::update(Engine& engine, bool modal) {
    ControlInput& in = ControlInput::of(engine);
    in.release();
    // The release above has already run, so a modal update leaves no key's input behind.
    if (modal) {
        steering_.reset();
        walk_ = {};
        return;
    }
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    const float up = (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W]) ? 1.0f : 0.0f;
    const float down = (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S]) ? 1.0f : 0.0f;
    const float left = (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A]) ? 1.0f : 0.0f;
    const float right = (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D]) ? 1.0f : 0.0f;
    in.throttle = up;
    in.brake = std::max(down, k[SDL_SCANCODE_SPACE] ? 1.0f : 0.0f);
    // Left and right together cancel to 0.
    in.steer = steering_.step(right - left, static_cast<float>(engine.time().unscaledDeltaTime()));
    Vector2 direction{right - left, up - down};
    // Up and right together give (1, 1), length about 1.41, cut to about (0.71, 0.71), so a
    // diagonal is no stronger; zero is never divided.
    if (const float length = direction.length(); length > 1) direction = direction * (1 / length);
    // On foot the arrows go as the player sees it: up is away from the camera.
    in.walk = walk_.toWorld(engine, direction);
    in.fly = direction;
    in.lift = (k[SDL_SCANCODE_E] ? 1.0f : 0.0f) - (k[SDL_SCANCODE_Q] ? 1.0f : 0.0f);
}

}  // namespace yt
