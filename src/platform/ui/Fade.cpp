/*
 * Derives the fade level from the time since enabling, as half a sine wave.
 */
#include "platform/ui/Fade.h"

#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"

namespace yt {

void Fade::onEnable() { since_ = engine().time().time(); }

float Fade::level(double now) const {
    if (!(duration > 0)) return 0;
    const double t = (now - since_) / static_cast<double>(duration);
    if (t <= 0 || t >= 1) return 0;
    // A quarter of the way through, sin(π/4) gives about 0.71.
    return static_cast<float>(std::sin(std::numbers::pi * t));  // smooth in, smooth out
}

void Fade::describe(TypeBuilder<Fade>& t) { t.field("duration", &Fade::duration); }

}  // namespace yt
