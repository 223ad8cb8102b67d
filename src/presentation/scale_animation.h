// scale_animation: makes an interface element pulse (its scale), bob (up and
// down, on real time), sway (sideways) or swing (along a quarter circle). Each
// motion trails its target by a blend of the frame time, so it is smooth and
// follows the frame rate; the motions on game time freeze while paused.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class scale_animation final : public Component {
public:
    bool animate_scale = false;
    float scale_speed = 3;
    float scale_size = 10;  // the pulse rises to 1 + 1/scale_size
    bool animate_updown = false;
    float updown_speed = 3;
    float updown_length = 10;
    bool animate_horizontal = false;
    float h_speed = 3;
    float h_length = 10;
    bool infinte_circle = false;
    float move_speed = 3;
    float radius = 10;

    void update() override;

    static void describe(TypeBuilder<scale_animation>& t);

private:
    bool reportedScaleSize_ = false;
};

}  // namespace yt
