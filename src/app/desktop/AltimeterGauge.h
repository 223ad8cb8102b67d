// AltimeterGauge: the flying controls' altimeter as the window draws it: a
// gauge at the right of the screen, clear of the minimap and the climb and
// dive pads, with a needle at the flyer's height, a coin at the height of
// what is worth flying at, and the metres under it.
// Sized by the screen's shorter side, as the pads are, so it stays readable
// on a portrait screen.
#pragma once

#include "app/desktop/Painter.h"

namespace yt {

class Altimeter;
class Engine;

class AltimeterGauge {
public:
    // Draws every altimeter on screen; `deviceScale` is pixels per unit of a 720-high screen.
    static void draw(Painter& painter, Engine& engine, float deviceScale);
    static void draw(Painter& painter, const Altimeter& altimeter, float deviceScale);
};

}  // namespace yt
