/*
 * Settles a level at its delivery point: the first entry that counts sets isOk and decides the
 * result, and later entries are dropped. A driving player goes through deliver and a flying one
 * through deliverFlying; both report the delivery, hold the player, play the level's ending and
 * schedule Wait. A rival in racing goes through loseRace, which schedules nothing and shows the
 * fail panel at once.
 */
#include "game/interactions/Gift_Deliever.h"

#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace yt {

void Gift_Deliever::onTriggerEnter(Collider& other) {
    GameManager* gm = GameManager::instance();
    // A level lost to the clock stays lost: arriving afterwards wins nothing.
    if (!gm || isOk || gm->levelLost()) return;
    const bool player = other.object().compareTag("Player");
    switch (const AvailableMode mode = ModeSelection::selected()) {
    case AvailableMode::SLEDGE_MODE:
    case AvailableMode::TRUCK_MODE:
        if (player) deliver(*gm, mode);
        break;
    case AvailableMode::RACING_MODE:
        if (player) deliver(*gm, mode);
        else if (other.object().compareTag("AI")) loseRace(*gm);
        break;
    case AvailableMode::FLY_MODE:
        if (player) deliverFlying(*gm);
        break;
    }
}

void Gift_Deliever::deliver(GameManager& gm, AvailableMode mode) {
    const GameManager::ModeLists lists = gm.lists(mode);
    isOk = true;
    // Reported before the cut-scene because the countdown goes on during it; GameTimer fails a
    // level at zero unless the outcome is already Delivered.
    gm.reportDelivery();
    gm.setPlayerFrozen(true);
    setAll(*lists.endingCutScenes.list, false);
    if (SceneObject* o = gm.entry(lists.endingCutScenes, gm.currentLevelIndex()))
        o->setActive(true);
    setActive(gm.Map, false);
    setActive(gm.ControlPanel, false);
    setAll(gm.PauseBtn, false);
    // The truck's ending plays over the level's music; the sledges' endings do not.
    gm.setLevelAudio(mode == AvailableMode::TRUCK_MODE);
    invoke("Wait", kEndingSeconds);
}

void Gift_Deliever::deliverFlying(GameManager& gm) {
    isOk = true;
    gm.reportDelivery();
    gm.setPlayerFrozen(true);
    setActive(gm.Map, false);
    setActive(gm.FlyControlPanel, false);
    setAll(gm.FlyEnding_CutScene, false);
    if (SceneObject* o = gm.entry(gm.FlyEnding_CutScene, gm.currentLevelIndex(), "FlyEnding_CutScene"))
        o->setActive(true);
    setAll(gm.PauseBtn, false);
    invoke("Wait", kEndingSeconds);
}

void Gift_Deliever::loseRace(GameManager& gm) {
    isOk = true;
    gm.setPlayerFrozen(true);
    setActive(gm.Map, false);
    setActive(gm.ControlPanel, false);
    setAll(gm.PauseBtn, false);
    gm.setLevelAudio(false);
    setActive(gm.Fail_Panel, true);
    gm.loseLevel(LevelOutcome::RivalFirst);
}

void Gift_Deliever::Wait() {
    if (GameManager* gm = GameManager::instance()) {
        // lists covers fly mode too, so this one step ends the cut-scene of either delivery path.
        setAll(*gm->lists(ModeSelection::selected()).endingCutScenes.list, false);
        gm->showWin();
    }
    object().destroy(0.5);
    // The scale stays 0 until an operation such as Next_Level or Home sets it back to 1.
    engine().time().setTimeScale(0);
}

void Gift_Deliever::describe(TypeBuilder<Gift_Deliever>& t) {
    t.field("isOk", &Gift_Deliever::isOk).operation("Wait", &Gift_Deliever::Wait);
}

}  // namespace yt
