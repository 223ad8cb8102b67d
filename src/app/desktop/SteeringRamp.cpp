/*
 * Moves the steering towards the held key by at most a fixed rate per second.
 */
#include "app/desktop/SteeringRamp.h"

#include <algorithm>

namespace yt {

float SteeringRamp::step(float keys, float dt) {
    const float target = std::clamp(keys, -1.0f, 1.0f);
    dt = std::max(dt, 0.0f);
    if (target == 0 || value_ * target < 0) {
        // Back towards the centre first.
        const float back = dt / kReturn;
        // Stops at 0 even if the step is larger; turning the other way begins at the next call.
        value_ = value_ > 0 ? std::max(value_ - back, 0.0f) : std::min(value_ + back, 0.0f);
    } else {
        const float in = dt / kRampIn;
        value_ = value_ < target ? std::min(value_ + in, target) : std::max(value_ - in, target);
    }
    return value_;
}

}  // namespace yt
