// SteeringRamp: steering from keys, which are only on or off. Held, a key
// turns the wheel in over a short time instead of snapping to full lock, so a
// tap makes a small correction; let go, the wheel comes back to the centre a
// little faster, and pressing the other way first brings it back.
#pragma once

namespace yt {

class SteeringRamp {
public:
    static constexpr float kRampIn = 0.3f;   // seconds from the centre to full lock
    static constexpr float kReturn = 0.15f;  // seconds from full lock back to the centre

    // `keys`: -1 left held, 1 right held, 0 neither (or both); `dt` seconds
    // since the last step. Returns the steering, -1 .. 1.
    float step(float keys, float dt);
    float value() const { return value_; }
    void reset() { value_ = 0; }

private:
    float value_ = 0;
};

}  // namespace yt
