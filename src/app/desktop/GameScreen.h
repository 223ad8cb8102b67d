// GameScreen: one picture of the game: the world (in a level), the card of a
// cut-scene, the interface, and on top what the stand-in services show. It
// routes a person's input the other way: the pointer to the services'
// overlay first, then the interface; the commands of the keys and a gamepad
// to a modal screen of the services or the ad layer's full-screen panel,
// else to the focused control and the game's panels. The window and the screenshots both draw through it. With
// the 3D renderer the world is already in the frame below: the screen then
// draws on a transparent picture that is laid over it.
#pragma once

#include <string>

#include "app/desktop/AdInspectorPanel.h"
#include "app/desktop/InterfaceView.h"
#include "app/desktop/Painter.h"
#include "app/desktop/ServiceOverlay.h"
#include "app/desktop/WorldView.h"

namespace yt {

class Engine;

// What a key or a gamepad's button asks for.
enum class Command {
    Up, Down, Left, Right,  // the focus (a focused slider takes left and right)
    Press,                  // the focused control, or a modal screen's control
    Back,                   // a settings panel closes, a paused level goes on, a menu panel goes back
    Pause,                  // in a level: pause, or go on when paused (a settings panel closes first)
    Inspector,              // the ad inspector opens or closes
};

class GameScreen {
public:
    void draw(Painter& painter, Engine& engine, bool worldBehind = false);
    // The mouse or a finger: on a touch pad it brings the pads on screen.
    void pointerDown(Engine& engine, Vector2 at);
    // A key or a gamepad was used: the touch pads go (unless a setting keeps them).
    void keysUsed() { touchInput_ = false; }
    // Whether the touch pads are drawn now (PlayerSettings::kTouchPads).
    bool touchPadsShown(Engine& engine) const;
    void pointerMove(Vector2 at) { interface_.pointerMove(at); }
    void pointerUp() { interface_.pointerUp(); }
    // While a finger holds a touch control, it keeps giving its input.
    void holdTouches() { interface_.holdTouches(); }
    void command(Engine& engine, Command command);

    // Whether the controls on screen take the focus: always in the menus; in
    // a level only while a panel with controls is up (pause, win, fail, the
    // objective, the settings), for the arrows drive otherwise.
    bool focusing(Engine& engine) const;

    const InterfaceView& interface() const { return interface_; }
    // Something takes the input from the game: a full-screen ad or panel (the
    // services' or the ad layer's own: it takes every key, and the game's
    // controls get none), or the ad inspector.
    bool modal(Engine& engine) const;
    const AdInspectorPanel& inspector() const { return inspector_; }
    // A line put up over everything, at the top, until it is set to "" (a
    // scene edit that --watch refused).
    void setNotice(std::string text) { notice_ = std::move(text); }

private:
    WorldView world_;
    InterfaceView interface_;
    ServiceOverlay overlay_;
    AdInspectorPanel inspector_;
    bool touchInput_ = false;  // the last input was the pointer on a touch pad
    std::string notice_;
};

}  // namespace yt
