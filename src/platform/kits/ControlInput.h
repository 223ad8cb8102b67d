// ControlInput: what the touch-control rigs give the player, whoever works
// them (the desktop's keys and pad, the built-in player): steer, throttle and
// brake for the vehicles, a walking direction for Santa on foot, a flying
// direction with up and down for the flying Santa. The controllers read it at
// each physics step; it reaches a body only while that body's control panel
// is on screen and the body is not held.
#pragma once

#include "platform/core/EngineModule.h"
#include "platform/math/Vector2.h"

namespace yt {

class Engine;

class ControlInput final : public EngineModule {
public:
    explicit ControlInput(Engine&) {}
    static ControlInput& of(Engine& engine);

    float steer = 0;     // -1 full left .. 1 full right
    float throttle = 0;  // 0 .. 1
    float brake = 0;     // 0 .. 1; braking at a standstill reverses
    Vector2 walk;        // x right, y forward, in world directions; length up to 1
    Vector2 fly;         // the same for flying
    float lift = 0;      // -1 down .. 1 up

    void release() { *this = ControlInput(); }

    // A direction as the player sees it (x right, y away from the camera) in
    // world directions, for a view looking along `viewHeading` (degrees about
    // up, 0 north, 90 east).
    static Vector2 fromView(Vector2 seen, float viewHeading);

private:
    ControlInput() = default;
};

}  // namespace yt
