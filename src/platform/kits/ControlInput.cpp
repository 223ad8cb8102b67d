/*
 * Turns a direction as seen on screen into world x and z.
 */
#include "platform/kits/ControlInput.h"

#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"

namespace yt {

ControlInput& ControlInput::of(Engine& engine) { return engine.module<ControlInput>(); }

Vector2 ControlInput::fromView(Vector2 seen, float viewHeading) {
    const float a = viewHeading * std::numbers::pi_v<float> / 180;
    // At heading 90, ahead is (1, 0) and right is (0, -1), so a push away from the camera goes
    // east.
    const Vector2 ahead{std::sin(a), std::cos(a)}, right{std::cos(a), -std::sin(a)};
    return right * seen.x + ahead * seen.y;
}

}  // namespace yt
