#include "app/desktop/RumbleCues.h"

#include "game/interactions/Gift_Collect.h"
#include "game/level/GameManager.h"
#include "game/level/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/kits/DrivingController.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/store/SettingsStore.h"

namespace yt {

std::vector<RumbleCues::Cue> RumbleCues::read(Engine& engine) {
    std::vector<Cue> cues;
    const GameManager* gm = GameManager::instance();
    if (!gm) {
        reset();
        return cues;
    }
    if (!(gm->id() == level_)) {
        reset();
        level_ = gm->id();
    }
    const bool first = !bearings_;
    bearings_ = true;

    // Coins: the win's and the next level's coins are no pickup.
    const std::int32_t coins = SettingsStore::of(engine).getInt(keys::currency);
    const SceneObject* win = gm->Win_Panel.get();
    if (!first && coins > coins_ && !(win && win->activeInHierarchy())) cues.push_back(Cue::Coin);
    coins_ = coins;

    for (const Gift_Collect* pickup : engine.findObjectsOfType<Gift_Collect>())
        if (pickup->isOk && picked_.insert(pickup->id().key()).second && !first) cues.push_back(Cue::Pickup);

    // A crash: a stop that no braking makes, of the same body, neither reading held.
    SceneObject* body = gm->player.get();
    const PhysicsBody* physics = body ? body->getComponent<PhysicsBody>() : nullptr;
    const float speed = physics ? physics->velocity.magnitude() : 0;
    const bool held = !physics || physics->isKinematic;
    const DrivingController* driving = body ? body->getComponent<DrivingController>() : nullptr;
    const std::uint32_t hits = driving ? driving->hardHits() : 0;
    const bool sameBody = body_.get() == body;
    if (!first && sameBody && !held && !held_ &&
        ((speed_ >= kCrashFrom && speed <= speed_ / 2) || hits > hits_))
        cues.push_back(Cue::Crash);
    hits_ = hits;
    // A frame without game time (paused, in the background) moves nothing: the last speed stands.
    if (engine.time().deltaTime() > 0 || !(body_.get() == body)) {
        body_ = body;
        speed_ = speed;
        held_ = held;
    }
    return cues;
}

}  // namespace yt
