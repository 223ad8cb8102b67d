/*
 * Adds the menu components to the type registry by name and connects mode selection to the menu.
 */
#include "menus/MenuTypes.h"

#include "game/level/ModeSelection.h"
#include "menus/BuyInfoScript.h"
#include "menus/LevelSelection.h"
#include "menus/LoadingManager.h"
#include "menus/MainMenuManager.h"
#include "menus/ModeTitle.h"
#include "menus/SettingsPanel.h"
#include "menus/splash.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

void registerMenuTypes(TypeRegistry& registry) {
    registry.add<splash>("splash");
    registry.add<LoadingManager>("LoadingManager");
    registry.add<MainMenuManager>("MainMenuManager");
    registry.add<BuyInfoScript>("BuyInfoScript");
    registry.add<LevelSelection>("LevelSelection");
    registry.add<SettingsPanel>("SettingsPanel");
    registry.add<ModeTitle>("ModeTitle");
    // The function looks up the current menu at each call, so this one assignment stays good
    // across scene loads.
    ModeSelection::openLevelPanel = &MainMenuManager::openLevelPanel;
}

}  // namespace yt
