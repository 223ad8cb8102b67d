/*
 * Sets one flag on the PlayerInput beside it when it starts; without a PlayerInput it logs an
 * error and changes nothing.
 */
#include "presentation/InputStartup.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/kits/PlayerInput.h"

namespace yt {

void InputStartup::start() {
    if (PlayerInput* input = object().getComponent<PlayerInput>()) {
        input->neverAutoSwitchControlSchemes = true;
        return;
    }
    engine().log().error(fmt::format("InputStartup on {}: no PlayerInput on this object", object().path()));
}

}  // namespace yt
