// ChangeControl: the boarding volume by the vehicle. While Santa on foot
// (tagged "Player") stays in it, walking gives way to driving: the driving
// controls come on, the vehicle is released, the route to the first goal shows
// and the level's content is switched on. A racing level boards by itself 8
// seconds in. `Change_Control` goes back to walking.
#pragma once

#include <vector>

#include "game/level/AvailableMode.h"
#include "game/level/Switches.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class GameManager;

class ChangeControl final : public Component {
public:
    static constexpr double kRacingStartSeconds = 8;

    Ref<SceneObject> PlayerSanta;
    Ref<SceneObject> Driver;
    Ref<SceneObject> Particle;  // the marker shown while Santa is on foot
    ObjectList SantaControls;   // everything of walking
    ObjectList DriveControls;   // everything of driving

    void start() override;
    void onTriggerStay(Collider& other) override;
    void Change_Control();
    Sequence waitForSomeSeconds();

    static void describe(TypeBuilder<ChangeControl>& t);

private:
    void showRoute(GameManager& gm, AvailableMode mode);
};

}  // namespace yt
