// Gift_Deliever: a level's delivery point, revealed by the pickup. The player
// arriving plays the ending cut-scene and, 12 seconds later, `Wait` shows the
// win panel and stops game time. In racing it is also the finish: an opponent
// tagged "AI" arriving first loses the level.
#pragma once

#include "game/level/AvailableMode.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class GameManager;

class Gift_Deliever final : public Component {
public:
    static constexpr double kEndingSeconds = 12;

    bool isOk = false;  // decided: later entries are ignored

    void onTriggerEnter(Collider& other) override;
    void Wait();  // the win, scheduled by name

    static void describe(TypeBuilder<Gift_Deliever>& t);

private:
    void deliver(GameManager& gm, AvailableMode mode);  // sledge, racing, truck
    void deliverFlying(GameManager& gm);
    void loseRace(GameManager& gm);
};

}  // namespace yt
