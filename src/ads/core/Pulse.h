// The pulse of the cross-promotion icons and the install button: the scale
// moves by 0.01 a frame between just under 0.9 and just over 1.0.
#pragma once

namespace yt {

inline void pulseStep(float& scale, bool& growing) {
    scale += growing ? 0.01f : -0.01f;
    if (scale > 1.0f || scale < 0.9f) growing = scale < 0.9f;
}

}  // namespace yt
