// DeerChange: a stop on the way to the gift (a deer change in sledge and
// racing, a car wash, fuel refill, beach or road scene for the truck). It
// keeps the pickup hidden until the player passes; the player is held for the
// stop's cut-scene and a restore step scheduled by name gives the controls back.
#pragma once

#include <cstdint>

#include "game/level/AvailableMode.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class GameManager;

class DeerChange final : public Component {
public:
    bool isOk = false;  // started: later entries do not start it again
    Ref<SceneObject> ChangeDeer;   // the stop's own cut-scene
    Ref<SceneObject> giftCollect;  // the next stage: the pickup, or a further stop
    std::int32_t count = 0;        // truck level 8: 0 the beach, 1 the road

    void start() override;
    void onTriggerEnter(Collider& other) override;
    // Restore steps, scheduled by name.
    void Wait();
    void WaitBeach();
    void WaitRoad();

    static void describe(TypeBuilder<DeerChange>& t);

private:
    void stopDriving(GameManager& gm, AvailableMode mode);  // sledge and racing
    void stopTruck(GameManager& gm);
    void holdPlayer(GameManager& gm);
    void switchDirections(GameManager& gm, AvailableMode mode, std::int32_t level);
    void restoreStation(Ref<SceneObject> GameManager::*cutScene);  // truck level 8
};

}  // namespace yt
