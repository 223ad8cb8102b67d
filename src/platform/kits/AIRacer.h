// AIRacer: a racing opponent. It drives its route of waypoints at its own
// speed from the moment its level is switched on and stops on the last one,
// the finish. Its collider carries the tag "AI" (set in the scene). The
// houses are solid to it: a wall met at a slant it slides along, and a house
// met head on it goes round, along its walls, on the side its waypoint lies.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/kits/SolidMap.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class AIRacer final : public Component {
public:
    std::vector<Ref<SceneObject>> route;
    float speed = 6;
    float radius = 1.5f;  // a waypoint this close is passed
    std::int32_t current = 0;

    bool finished() const { return finished_; }

    void fixedUpdate() override;
    void onDisable() override;

    static void describe(TypeBuilder<AIRacer>& t);

private:
    bool finished_ = false;
    int rounding_ = 0;  // going round a house: 1 or -1, the side it keeps to; 0 when the way is open
    bool solidsRead_ = false;
    SolidMap solids_;  // read at its first move: the houses do not move
};

}  // namespace yt
