/*
 * Chooses between two dialogs once, at activation, from the orientation at that moment; a later
 * rotation is not followed, and the dialog not chosen is left as it was.
 */
#include "ads/core/RateUsOrientationManager.h"

#include "platform/core/Engine.h"
#include "platform/services/Screen.h"

namespace yt {

void RateUsOrientationManager::onEnable() {
    const ScreenOrientation o = Screen::of(engine()).orientation();
    // Upside-down portrait counts as upright; any other value selects the landscape dialog.
    const bool portrait = o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
    if (SceneObject* d = (portrait ? PortraitDialog : LandscapeDialog).get()) d->setActive(true);
}

void RateUsOrientationManager::describe(TypeBuilder<RateUsOrientationManager>& t) {
    t.field("LandscapeDialog", &RateUsOrientationManager::LandscapeDialog)
        .field("PortraitDialog", &RateUsOrientationManager::PortraitDialog);
}

}  // namespace yt
