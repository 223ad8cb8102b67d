// KeyboardInput: the keys a person plays with. Arrows or WASD drive (up and
// down are throttle and brake, left and right steer), walk and fly (as
// directions on the map: up is north); space brakes; E and Q climb and dive;
// Escape pauses the level or resumes it, and in the menus goes back a panel.
// The keys reach the same control input as the on-screen controls and the
// built-in player.
#pragma once

#include <SDL.h>

namespace yt {

class Engine;

class KeyboardInput {
public:
    void keyDown(Engine& engine, SDL_Keycode key);
    // Each frame: the keys held now; nothing while a modal is on screen.
    void update(Engine& engine, bool modal);
};

}  // namespace yt
