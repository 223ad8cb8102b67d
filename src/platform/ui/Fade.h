// Fade: an interface element that fades in and out while its object is on.
// The front end draws the element's image at its colour's alpha times
// level(): 0 when the object comes on, 1 half `duration` later, 0 again at
// `duration` and after, on game time. It changes nothing in the game: when
// the object is on stays the business of whoever switches it.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Fade final : public Component {
public:
    float duration = 1;  // seconds, in and out

    void onEnable() override;
    // How far faded in at game time `now`, from 0 to 1.
    float level(double now) const;

    static void describe(TypeBuilder<Fade>& t);

private:
    double since_ = 0;  // game time it came on
};

}  // namespace yt
