// ModeSelection: holds the mode the player chose. The value is process-wide
// and never saved: every application start begins in sledge mode.
#pragma once

#include "game/level/AvailableMode.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/core/TypeBuilder.h"

namespace yt {

class ModeSelection final : public Component {
public:
    static inline RunStatic<AvailableMode> selectedMode{AvailableMode::SLEDGE_MODE};

    static AvailableMode selected() { return selectedMode.get(); }
    static bool isSelected(AvailableMode mode) { return selectedMode.get() == mode; }

    static void describe(TypeBuilder<ModeSelection>& t);
};

}  // namespace yt
