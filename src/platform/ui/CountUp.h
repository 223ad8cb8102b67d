// CountUp: a number that counts up when its object comes on (the coins of
// the win panel). The front end draws the object's Text, when it holds a
// whole number, rising from 0 to that number over `duration` seconds of
// real time (the win stops game time), quickly at first and slowing at the
// end. Drawn only: the Text keeps its value, and whoever writes it goes on
// writing it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class CountUp final : public Component {
public:
    float duration = 1.5f;  // seconds

    void onEnable() override;
    // What to draw for `text` at real time `now`: `text` itself unless it is a
    // whole number (digits, perhaps after a minus) and the count is still rising.
    std::string shown(const std::string& text, double now) const;

    static void describe(TypeBuilder<CountUp>& t);

private:
    double since_ = 0;  // real time it came on
};

}  // namespace yt
