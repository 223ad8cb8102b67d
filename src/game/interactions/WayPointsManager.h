// WayPointsManager: Santa carrying a gift along a route in a cut-scene. At
// the end of the route the walking figure gives way to the idle one, the gift
// is put down and the boy is told Santa has arrived.
#pragma once

#include <cstdint>

#include "game/level/Switches.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class WayPointsManager final : public Component {
public:
    ObjectList wayPoints;
    std::int32_t current = 0;
    float speed = 0;   // world units per second of game time
    float radius = 1;  // a waypoint within this distance is reached
    Ref<SceneObject> gift;   // carried
    Ref<SceneObject> gift1;  // delivered
    Ref<SceneObject> SantaWalking;
    Ref<SceneObject> SantaIdle;
    bool isReach = false;
    Ref<SceneObject> boy;

    void start() override;
    void update() override;

    static void describe(TypeBuilder<WayPointsManager>& t);

private:
    void arrive();
    bool reportedRoute_ = false;
};

}  // namespace yt
