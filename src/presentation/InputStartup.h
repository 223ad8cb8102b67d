// InputStartup: before its first frame, tells the player-input object on its
// own scene object never to switch control schemes by itself, so the scheme
// in use is not replaced when another device stirs.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class InputStartup final : public Component {
public:
    void start() override;

    static void describe(TypeBuilder<InputStartup>& t) { (void)t; }
};

}  // namespace yt
