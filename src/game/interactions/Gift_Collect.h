// Gift_Collect: a level's gift pickup. The player driving (or, in fly mode,
// flying) into its volume pays 50 coins outside fly mode, is held for the
// pickup cut-scene, and reveals the delivery point; `Wait` gives the controls
// back and removes the pickup.
#pragma once

#include "game/level/AvailableMode.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class GameManager;

class Gift_Collect final : public Component {
public:
    static constexpr int kPrice = 50;

    bool isOk = false;  // picked up: later entries are ignored
    Ref<SceneObject> giftDeliever;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void Wait();  // the restore step, scheduled by name

    static void describe(TypeBuilder<Gift_Collect>& t);

private:
    void pickUpDriving(GameManager& gm, AvailableMode mode);  // sledge and racing
    void pickUpTruck(GameManager& gm);
    void pickUpFly(GameManager& gm);
    void payForTheGift();
};

}  // namespace yt
