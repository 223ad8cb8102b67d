/*
 * Walks the object along its waypoints and stages the handover of the gift at the end. Each frame
 * update checks the route, takes one WaypointRoute step and calls arrive when the step reports
 * that the route wrapped round. arrive swaps the gift and Santa objects and sets animator flags,
 * with variations by the saved level number. Once isReach is true, update does nothing more.
 */
#include "game/interactions/WayPointsManager.h"

#include <fmt/format.h>

#include "game/interactions/WaypointRoute.h"
#include "game/level/ModeSelection.h"
#include "game/level/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LegacyAnimation.h"

namespace yt {

void WayPointsManager::start() {
    setActive(gift, true);
    setActive(gift1, false);
    setActive(SantaIdle, false);
}

void WayPointsManager::update() {
    if (isReach) return;
    if (const char* why = nullptr; !WaypointRoute::walkable(wayPoints, current, why)) {
        if (!reportedRoute_)
            engine().log().error(fmt::format("WayPointsManager on {}: {}; the walker stands still", object().path(), why));
        reportedRoute_ = true;
        return;
    }
    const auto dt = static_cast<float>(engine().time().deltaTime());
    if (WaypointRoute::step(object().transform(), wayPoints, current, speed, radius, dt)) arrive();
}

void WayPointsManager::arrive() {
    // The level being played picks how the arrival goes: the sledge and the
    // racing endings both have walkers, so the key is the selected mode's.
    const SavedProgress::ModeKeys& keys = SavedProgress::of(ModeSelection::selected());
    // Level numbers count from 0, so 2 is the third level. The key is read as stored, without the
    // clamping of GameManager::currentLevelIndex.
    const std::int32_t level = SettingsStore::of(engine()).getInt(keys.currentLevel);
    // The boy and both animators are optional; each use below tests its pointer and skips what is
    // absent.
    Animator* boyAnimator = boy ? boy->getComponent<Animator>() : nullptr;
    Animator* ownAnimator = object().getComponent<Animator>();
    const auto putTheGiftDown = [this] {
        setActive(gift, false);
        setActive(gift1, true);
        setActive(SantaIdle, true);
        setActive(SantaWalking, false);
    };
    // isReach stays false here, which lets update go on stepping, and the object's own animator is
    // not told to stop.
    if (level == 2) {
        // Santa keeps walking his route, and delivers again on every lap.
        if (boyAnimator) boyAnimator->setBool("reach", true);
        putTheGiftDown();
        return;
    }
    // Differs from the general case below only in also enabling the boy's LegacyAnimation.
    if (level == 8) {
        isReach = true;
        putTheGiftDown();
        if (ownAnimator) ownAnimator->setBool("stop", true);
        if (LegacyAnimation* dance = boy ? boy->getComponent<LegacyAnimation>() : nullptr) dance->setEnabled(true);
        if (boyAnimator) boyAnimator->setBool("reach", true);
        return;
    }
    putTheGiftDown();
    isReach = true;
    if (ownAnimator) ownAnimator->setBool("stop", true);
    if (boyAnimator) boyAnimator->setBool("reach", true);
}

void WayPointsManager::describe(TypeBuilder<WayPointsManager>& t) {
    using W = WayPointsManager;
    t.field("wayPoints", &W::wayPoints)
        .field("current", &W::current)
        .field("speed", &W::speed)
        .field("radius", &W::radius)
        .field("gift", &W::gift)
        .field("gift1", &W::gift1)
        .field("SantaWalking", &W::SantaWalking)
        .field("SantaIdle", &W::SantaIdle)
        .field("isReach", &W::isReach)
        .field("boy", &W::boy);
}

}  // namespace yt
