// KeyboardInput: the keys a person plays with. Arrows or WASD drive (up and
// down are throttle and brake, left and right steer), walk (as the player
// sees it: up is away from the camera) and fly (as directions on the map: up
// is north); space brakes; E and Q climb and dive.
// In the menus, and in a level while a panel with controls is up, the arrows
// move the focus instead (left and right nudge a focused slider) and Enter
// presses the focused control. Escape pauses the level or resumes it, and in
// the menus goes back a panel; either way it first closes a settings panel.
// F11 switches between full screen and a window. The keys reach the same
// control input as the on-screen controls and the built-in player; steering
// by key ramps in and back (SteeringRamp).
#pragma once

#include <SDL.h>

#include "app/desktop/SteeringRamp.h"
#include "platform/kits/WalkDirection.h"

namespace yt {

class Engine;
class GameScreen;

class KeyboardInput {
public:
    // A key went down; `repeat` when it is held and repeats (the arrows repeat, the rest do not).
    void keyDown(Engine& engine, GameScreen& screen, SDL_Keycode key, bool repeat = false);
    // Each frame: the keys held now; nothing while a modal is on screen.
    void update(Engine& engine, bool modal);

private:
    SteeringRamp steering_;
    WalkDirection walk_;
};

}  // namespace yt
