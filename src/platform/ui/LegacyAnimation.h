// LegacyAnimation: a simple animation that plays while the component is
// enabled; the game only switches it on and off.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class LegacyAnimation final : public Component {
public:
    std::string clip;  // the animation the front end plays, by name
    static void describe(TypeBuilder<LegacyAnimation>& t);
};

}  // namespace yt
