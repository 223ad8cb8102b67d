/*
 * Runs a stop in two halves: a trigger entry starts the cut-scene and holds the player, and a
 * delayed step ends it and destroys this object. onTriggerEnter picks stopDriving or stopTruck by
 * mode, and each schedules its restore step by name. The restore steps read the mode and level
 * again, so both must stay unchanged while the cut-scene runs. isOk keeps the first half from
 * running twice.
 */
#include "game/interactions/DeerChange.h"

#include <fmt/format.h>

#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace yt {

namespace {
constexpr std::int32_t kWaterDeerLevel = 8;  // sledge and racing: the river crossing
constexpr std::int32_t kBeachRoadLevel = 8;  // truck: the beach, then the road
}  // namespace

void DeerChange::start() {
    setActive(ChangeDeer, false);
    setActive(giftCollect, false);
}

void DeerChange::onTriggerEnter(Collider& other) {
    GameManager* gm = GameManager::instance();
    const AvailableMode mode = ModeSelection::selected();
    if (!gm || mode == AvailableMode::FLY_MODE) return;
    if (!isOk && other.object().compareTag("Player")) {
        if (mode == AvailableMode::TRUCK_MODE) stopTruck(*gm);
        else stopDriving(*gm, mode);
    }
    // Whatever enters (an opponent, a second collider of the player) silences
    // the level; only a restore step brings the music back.
    gm->setLevelAudio(false);
}

void DeerChange::holdPlayer(GameManager& gm) {
    gm.setPlayerFrozen(true);
    setAll(gm.PauseBtn, false);
    setActive(gm.ControlPanel, false);
}

// The route to the stop goes off and the one onward comes on. Either list may lack an entry for
// the level, and that half is then skipped.
void DeerChange::switchDirections(GameManager& gm, AvailableMode mode, std::int32_t level) {
    const GameManager::ModeLists lists = gm.lists(mode);
    if (SceneObject* o = gm.entry(lists.startDirections, level)) o->setActive(false);
    if (SceneObject* o = gm.entry(lists.endingDirections, level)) o->setActive(true);
}

void DeerChange::stopDriving(GameManager& gm, AvailableMode mode) {
    const std::int32_t level = gm.currentLevelIndex();
    isOk = true;
    // Level 8 plays the shared river scene for 10 seconds, and any other level this stop's own
    // scene for 5. Wait repeats the same choice to hide the right one.
    setActive(level == kWaterDeerLevel ? gm.DeerWater_CutScene : ChangeDeer, true);
    holdPlayer(gm);
    invoke("Wait", level == kWaterDeerLevel ? 10 : 5);
    switchDirections(gm, mode, level);
    setActive(giftCollect, true);
}

void DeerChange::stopTruck(GameManager& gm) {
    const std::int32_t level = gm.currentLevelIndex();
    isOk = true;
    // Stays true only where a restore step has been scheduled, since that step is what releases
    // the player.
    bool held = true;
    if (level == 1 || level == 6) {
        setActive(gm.CarWash_CutScene, true);
        setActive(gm.FuelRefil_CutScene, false);
        // The names passed to invoke match the operations registered in describe, so rename them
        // together.
        invoke("Wait", 5);
    } else if (level == kBeachRoadLevel && count == 0) {
        // count selects the scene at level 8: 0 shows the beach and schedules WaitBeach, 1 shows
        // the road and schedules WaitRoad. It moves on as the stop starts.
        count = 1;
        setActive(gm.playingArea_CutSCene, true);
        invoke("WaitBeach", 5);
    } else if (level == kBeachRoadLevel && count == 1) {
        count = 2;
        setActive(gm.RoadArea_CutSCene, true);
        invoke("WaitRoad", 5);
    } else if (level == kBeachRoadLevel) {
        // Nothing would ever release a player held here: leave him his controls.
        engine().log().error(fmt::format(
            "DeerChange on {}: count is {} at truck level 8 (0 is the beach, 1 the road); the stop is passed over",
            object().path(), count));
        held = false;
    } else {
        setActive(gm.FuelRefil_CutScene, true);
        setActive(gm.CarWash_CutScene, false);
        invoke("Wait", 5);
    }
    if (held) holdPlayer(gm);
    // Runs even when the stop was passed over, so the onward route and the next stage still
    // appear.
    switchDirections(gm, AvailableMode::TRUCK_MODE, level);
    setActive(giftCollect, true);
}

void DeerChange::Wait() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    switch (ModeSelection::selected()) {
    case AvailableMode::SLEDGE_MODE:
    case AvailableMode::RACING_MODE:
        setActive(gm->currentLevelIndex() == kWaterDeerLevel ? gm->DeerWater_CutScene : ChangeDeer, false);
        break;
    case AvailableMode::TRUCK_MODE:
        // Both truck scenes are switched off, so this step need not know which one the level used.
        setActive(gm->CarWash_CutScene, false);
        setActive(gm->FuelRefil_CutScene, false);
        break;
    // onTriggerEnter starts no stop in fly mode, so there is nothing to restore and the object
    // stays.
    case AvailableMode::FLY_MODE: return;
    }
    gm->restoreControls(true);
    gm->setLevelAudio(true);
    object().destroy();
}

void DeerChange::WaitBeach() { restoreStation(&GameManager::playingArea_CutSCene); }

void DeerChange::WaitRoad() { restoreStation(&GameManager::RoadArea_CutSCene); }

// The member pointer names which of the manager's scenes to hide, so the beach and road steps
// share one body. The object goes last, once controls and audio are back.
void DeerChange::restoreStation(Ref<SceneObject> GameManager::*cutScene) {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    setActive(gm->*cutScene, false);
    gm->restoreControls(true);
    gm->setLevelAudio(true);
    object().destroy();
}

void DeerChange::describe(TypeBuilder<DeerChange>& t) {
    t.field("isOk", &DeerChange::isOk)
        .field("ChangeDeer", &DeerChange::ChangeDeer)
        .field("giftCollect", &DeerChange::giftCollect)
        .field("count", &DeerChange::count)
        .operation("Wait", &DeerChange::Wait)
        .operation("WaitBeach", &DeerChange::WaitBeach)
        .operation("WaitRoad", &DeerChange::WaitRoad);
}

}  // namespace yt
