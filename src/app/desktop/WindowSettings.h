// WindowSettings: the player's settings (PlayerSettings) carried out on the
// window and the sound: full screen or a window, vsync, the music and effects
// volumes, each applied when it changes; and the window's size, restored at
// the start (unless the command line gave one) and kept whenever the person
// resizes the window (not while it is full screen or maximised).
#pragma once

#include <SDL.h>

#include <optional>

namespace yt {

class Engine;
class SoundPlayer;

class WindowSettings {
public:
    // `renderer`: the window's SDL renderer, or nullptr for an OpenGL window.
    WindowSettings(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

    // Before the window is shown: its size as the last run left it.
    void restoreSize(Engine& engine);
    // Each frame: what changed since the last.
    void apply(Engine& engine, SoundPlayer& sound);
    // The window's size changed (by the person, or by going full screen).
    void resized(Engine& engine, int width, int height);

    // What was applied last, for tests.
    std::optional<bool> fullscreen() const { return fullscreen_; }
    std::optional<bool> vsync() const { return vsync_; }

private:
    bool vsyncNow() const;  // what the driver has in force

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::optional<bool> fullscreen_, vsync_;
};

}  // namespace yt
