// ModeSelection: holds the mode the player chose, and the mode panel's four
// select operations. The value is process-wide and never saved: every
// application start begins in sledge mode.
#pragma once

#include "game/level/AvailableMode.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class ModeSelection final : public Component {
public:
    static inline RunStatic<AvailableMode> selectedMode{AvailableMode::SLEDGE_MODE};

    static AvailableMode selected() { return selectedMode.get(); }
    static bool isSelected(AvailableMode mode) { return selectedMode.get() == mode; }

    // The mode panel's controls: select the mode, ask for an interstitial and
    // open the level panel.
    void SelectSledgeMode() { select(AvailableMode::SLEDGE_MODE); }
    void SelectTruckMode() { select(AvailableMode::TRUCK_MODE); }
    void SelectFlyMode() { select(AvailableMode::FLY_MODE); }
    void SelectSledgeRacingMode() { select(AvailableMode::RACING_MODE); }

    // The level panel belongs to the main menu, which says how to open it
    // when its types are registered (the menus build on level play, not the
    // other way round).
    static inline void (*openLevelPanel)() = nullptr;

    static void describe(TypeBuilder<ModeSelection>& t);

private:
    void select(AvailableMode mode);
};

}  // namespace yt
