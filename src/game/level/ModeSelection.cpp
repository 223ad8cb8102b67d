/*
 * Stores the chosen mode for the whole process, asks for an interstitial and opens the level panel
 * through a hook.
 */
#include "game/level/ModeSelection.h"

#include "ads/core/CSUtility.h"

namespace yt {

// The mode is stored first because LevelSelection reads it as soon as it is enabled.
void ModeSelection::select(AvailableMode mode) {
    selectedMode = mode;
    if (CSUtility* facade = CSUtility::Instance()) facade->ShowInterestitial();
    if (openLevelPanel) openLevelPanel();
}

void ModeSelection::describe(TypeBuilder<ModeSelection>& t) {
    t.operation("SelectSledgeMode", &ModeSelection::SelectSledgeMode)
        .operation("SelectTruckMode", &ModeSelection::SelectTruckMode)
        .operation("SelectFlyMode", &ModeSelection::SelectFlyMode)
        .operation("SelectSledgeRacingMode", &ModeSelection::SelectSledgeRacingMode);
}

}  // namespace yt
