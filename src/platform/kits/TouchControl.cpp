/*
 * Turns holding and releasing an on-screen control into writes to the engine's shared
 * ControlInput, with role choosing the field. Each hold overwrites that field, and release puts it
 * back to rest once per hold.
 */
#include "platform/kits/TouchControl.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"

namespace yt {

void TouchControl::hold(Vector2 at) {
    held_ = true;
    ControlInput& in = ControlInput::of(engine());
    // Each axis is clamped on its own, so a finger at (1.7, 0.2) counts as (1, 0.2).
    const Vector2 stick{std::clamp(at.x, -1.0f, 1.0f), std::clamp(at.y, -1.0f, 1.0f)};
    switch (role) {
    case TouchRole::Throttle: in.throttle = 1; break;
    case TouchRole::Brake: in.brake = 1; break;
    case TouchRole::Steer: in.steer = stick.x; break;
    // On foot the stick goes as the player sees it: up is away from the camera.
    case TouchRole::WalkStick: in.walk = walk_.toWorld(engine(), stick); break;
    case TouchRole::FlyStick: in.fly = stick; break;
    case TouchRole::Climb: in.lift = 1; break;
    case TouchRole::Dive: in.lift = -1; break;
    }
}

void TouchControl::release() {
    // Disabling calls this too, so a control that is not held must leave alone input that another
    // one may have set.
    if (!held_) return;
    held_ = false;
    ControlInput& in = ControlInput::of(engine());
    switch (role) {
    case TouchRole::Throttle: in.throttle = 0; break;
    case TouchRole::Brake: in.brake = 0; break;
    case TouchRole::Steer: in.steer = 0; break;
    // The zero stick also makes walk_ drop its stored camera heading, so the next hold reads the
    // camera afresh.
    case TouchRole::WalkStick: in.walk = walk_.toWorld(engine(), {}); break;
    case TouchRole::FlyStick: in.fly = {}; break;
    case TouchRole::Climb:
    case TouchRole::Dive: in.lift = 0; break;
    }
}

void TouchControl::describe(TypeBuilder<TouchControl>& t) {
    t.enumField("role", &TouchControl::role,
                {{"throttle", TouchRole::Throttle},
                 {"brake", TouchRole::Brake},
                 {"steer", TouchRole::Steer},
                 {"walkStick", TouchRole::WalkStick},
                 {"flyStick", TouchRole::FlyStick},
                 {"climb", TouchRole::Climb},
                 {"dive", TouchRole::Dive}});
}

}  // namespace yt
