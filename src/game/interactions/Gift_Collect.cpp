/*
 * Handles the player reaching the gift: it checks the price, holds the player, starts a cut-scene
 * or a fade and brings up the delivery. The mode picks one of three pick-up paths, and each
 * schedules Wait(), which hides the scene, gives the controls back and removes this object. What a
 * path switches on for the pause must be switched off in the branch of Wait() for the same mode.
 */
#include "game/interactions/Gift_Collect.h"

#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "game/level/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/store/SettingsStore.h"

namespace yt {

// The delivery stays hidden until a pick-up path shows it, so the gift has to be collected first.
void Gift_Collect::start() { setActive(giftDeliever, false); }

void Gift_Collect::onTriggerEnter(Collider& other) {
    GameManager* gm = GameManager::instance();
    // isOk stops a second pick-up, and a second payment, while this object waits out the
    // cut-scene: another collider of the player may still enter.
    if (!gm || isOk || !other.object().compareTag("Player")) return;
    const AvailableMode mode = ModeSelection::selected();
    // Outside fly mode the gift costs coins; without them nothing happens, and
    // the player may come back with more.
    if (mode != AvailableMode::FLY_MODE && SettingsStore::of(engine()).getInt(keys::currency) < kPrice) return;
    switch (mode) {
    case AvailableMode::SLEDGE_MODE:
    case AvailableMode::RACING_MODE: pickUpDriving(*gm, mode); break;
    case AvailableMode::TRUCK_MODE: pickUpTruck(*gm); break;
    case AvailableMode::FLY_MODE: pickUpFly(*gm); break;
    }
}

// Raising by a negative amount lowers the balance. The balance is not tested here: onTriggerEnter
// has done that before it picks a path.
void Gift_Collect::payForTheGift() {
    SavedProgress::raise(SettingsStore::of(engine()), keys::currency, -kPrice);
    if (GameManager* gm = GameManager::instance()) gm->giftPaid(kPrice);
}

void Gift_Collect::pickUpDriving(GameManager& gm, AvailableMode mode) {
    const GameManager::ModeLists lists = gm.lists(mode);
    const std::int32_t level = gm.currentLevelIndex();
    isOk = true;
    gm.setPlayerFrozen(true);
    setAll(gm.PauseBtn, false);
    // Level index 4 has its own cut-scene. Wait() makes the same choice again to hide it, so the
    // two conditions must stay alike.
    setActive(level == 4 ? gm.Deer_CutScene : gm.PickUp_CutScene, true);
    setActive(gm.ControlPanel, false);
    payForTheGift();
    // Scheduled by name, so the text has to match the operation registered in describe(). The
    // player is held for these 5 seconds.
    invoke("Wait", 5);
    if (SceneObject* o = gm.entry(lists.startDirections, level)) o->setActive(false);
    if (SceneObject* o = gm.entry(lists.endingDirections, level)) o->setActive(true);
    gm.setLevelAudio(false);
    setActive(giftDeliever, true);
}

// As pickUpDriving, but with the truck's own lists, a middle cut-scene for each level, and
// Back_Gift shown at once.
void Gift_Collect::pickUpTruck(GameManager& gm) {
    const std::int32_t level = gm.currentLevelIndex();
    isOk = true;
    gm.setPlayerFrozen(true);
    setAll(gm.PauseBtn, false);
    if (SceneObject* o = gm.entry(gm.Truck_LevelMiddleCutScenes, level, "Truck_LevelMiddleCutScenes")) o->setActive(true);
    setActive(gm.ControlPanel, false);
    payForTheGift();
    invoke("Wait", 5);
    if (SceneObject* o = gm.entry(gm.Truck_LevelStartDirections, level, "Truck_LevelStartDirections")) o->setActive(false);
    if (SceneObject* o = gm.entry(gm.Truck_LevelEndingDirections, level, "Truck_LevelEndingDirections")) o->setActive(true);
    gm.setLevelAudio(false);
    setActive(gm.Back_Gift, true);
    setActive(giftDeliever, true);
}

// The gift is free here, so nothing is paid. A one-second fade stands in for the cut-scene, and
// FlyBack_Gift appears only in Wait(), as the fade is taken away.
void Gift_Collect::pickUpFly(GameManager& gm) {
    isOk = true;
    setActive(gm.Fade_Panel, true);
    gm.setPlayerFrozen(true);
    setAll(gm.PauseBtn, false);
    invoke("Wait", 1);
    setActive(giftDeliever, true);
}

void Gift_Collect::Wait() {
    if (GameManager* gm = GameManager::instance()) {
        // The mode and level are read afresh, not remembered from the pick-up, so they must not
        // change while the call is pending.
        switch (ModeSelection::selected()) {
        case AvailableMode::SLEDGE_MODE:
        case AvailableMode::RACING_MODE:
            setActive(gm->currentLevelIndex() == 4 ? gm->Deer_CutScene : gm->PickUp_CutScene, false);
            gm->restoreControls(true);
            gm->setLevelAudio(true);
            break;
        case AvailableMode::TRUCK_MODE:
            if (SceneObject* o = gm->entry(gm->Truck_LevelMiddleCutScenes, gm->currentLevelIndex(),
                                           "Truck_LevelMiddleCutScenes"))
                o->setActive(false);
            gm->restoreControls(true);
            gm->setLevelAudio(true);
            break;
        case AvailableMode::FLY_MODE:
            setActive(gm->Fade_Panel, false);
            setActive(gm->FlyBack_Gift, true);
            gm->restoreControls(false);
            break;
        }
    }
    // Outside the manager's test, so the pickup is removed even when there is no manager to give
    // the controls back.
    object().destroy();
}

void Gift_Collect::describe(TypeBuilder<Gift_Collect>& t) {
    t.field("isOk", &Gift_Collect::isOk)
        .field("giftDeliever", &Gift_Collect::giftDeliever)
        .operation("Wait", &Gift_Collect::Wait);
}

}  // namespace yt
