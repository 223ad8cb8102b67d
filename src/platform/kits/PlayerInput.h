// PlayerInput: the input kit's player-input object. The front end maps
// keyboard, pad and touch onto it; left to itself it switches control
// schemes when another device is used.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class PlayerInput final : public Component {
public:
    bool neverAutoSwitchControlSchemes = false;

    static void describe(TypeBuilder<PlayerInput>& t) {
        t.field("neverAutoSwitchControlSchemes", &PlayerInput::neverAutoSwitchControlSchemes);
    }
};

}  // namespace yt
