// GameScreen: one picture of the game: the world (in a level), the card of a
// cut-scene, the interface, and on top what the stand-in services show. It
// routes the pointer the other way: the services' overlay first, then the
// interface. The window and the screenshots both draw through it. With the
// 3D renderer the world is already in the frame below: the screen then
// draws on a transparent picture that is laid over it.
#pragma once

#include "app/desktop/InterfaceView.h"
#include "app/desktop/Painter.h"
#include "app/desktop/ServiceOverlay.h"
#include "app/desktop/WorldView.h"

namespace yt {

class Engine;

class GameScreen {
public:
    void draw(Painter& painter, Engine& engine, bool worldBehind = false);
    void pointerDown(Engine& engine, Vector2 at);
    void pointerMove(Vector2 at) { interface_.pointerMove(at); }
    void pointerUp() { interface_.pointerUp(); }
    // While a finger holds a touch control, it keeps giving its input.
    void holdTouches() { interface_.holdTouches(); }

    const InterfaceView& interface() const { return interface_; }
    bool modal(Engine& engine) const { return overlay_.modal(engine); }

private:
    WorldView world_;
    InterfaceView interface_;
    ServiceOverlay overlay_;
};

}  // namespace yt
