/*
 * Swaps walking for driving by switching two object lists in opposite directions and freezing or
 * releasing the player through the GameManager. start sets the walking state and begins a timed
 * sequence. The handover to driving then comes either from the trigger or, in racing mode, from
 * that sequence, and Change_Control undoes it.
 */
#include "game/interactions/ChangeControl.h"

#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace yt {

void ChangeControl::start() {
    setActive(Particle, true);
    setActive(Driver, false);
    if (GameManager* gm = GameManager::instance()) gm->setPlayerFrozen(true);
    startSequence(waitForSomeSeconds());
}

void ChangeControl::showRoute(GameManager& gm, AvailableMode mode) {
    const GameManager::ModeLists lists = gm.lists(mode);
    // All start directions go off first, so that a route left on from another level does not show
    // beside the current one. The current level may have no entry, and then none shows.
    setAll(*lists.startDirections.list, false);
    if (SceneObject* o = gm.entry(lists.startDirections, gm.currentLevelIndex()))
        o->setActive(true);
}

void ChangeControl::onTriggerStay(Collider& other) {
    GameManager* gm = GameManager::instance();
    const AvailableMode mode = ModeSelection::selected();
    if (!gm || mode == AvailableMode::FLY_MODE || !other.object().compareTag("Player")) return;
    if (gm->levelLost()) return;  // a lost level gives no controls back
    // No latch: applied again on every physics step while Santa stays.
    setAll(SantaControls, false);
    setAll(DriveControls, true);
    showRoute(*gm, mode);
    setActive(*gm->lists(mode).levelRoot, true);
    gm->setPlayerFrozen(false);
    setActive(Particle, false);
}

Sequence ChangeControl::waitForSomeSeconds() {
    co_await WaitSeconds{kRacingStartSeconds};
    // Mode, manager and lost state are read only after the wait, because they can change during
    // those eight seconds. In other modes the sequence ends here without effect.
    if (!ModeSelection::isSelected(AvailableMode::RACING_MODE)) co_return;
    GameManager* gm = GameManager::instance();
    if (!gm || gm->levelLost()) co_return;
    setAll(SantaControls, false);
    setAll(DriveControls, true);
    showRoute(*gm, AvailableMode::RACING_MODE);
    gm->setPlayerFrozen(false);
    setActive(Particle, false);
}

void ChangeControl::Change_Control() {
    GameManager* gm = GameManager::instance();
    if (gm) gm->setPlayerFrozen(true);
    SceneObject* santa = PlayerSanta.get();
    SceneObject* vehicle = gm ? gm->player.get() : nullptr;
    // Santa is put where the vehicle stands before his controls come on, so walking resumes from
    // there. If either object is absent he keeps his position, and the switches below still run.
    if (santa && vehicle) santa->transform().setPosition(vehicle->transform().position());
    setActive(Driver, false);
    setAll(SantaControls, true);
    setAll(DriveControls, false);
    setActive(Particle, true);
}

void ChangeControl::describe(TypeBuilder<ChangeControl>& t) {
    t.field("PlayerSanta", &ChangeControl::PlayerSanta)
        .field("Driver", &ChangeControl::Driver)
        .field("Particle", &ChangeControl::Particle)
        .field("SantaControls", &ChangeControl::SantaControls)
        .field("DriveControls", &ChangeControl::DriveControls)
        .operation("Change_Control", &ChangeControl::Change_Control);
}

}  // namespace yt
