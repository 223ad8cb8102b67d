// AIRacer: a racing opponent. It drives its route of waypoints at its own
// speed from the moment its level is switched on and stops on the last one,
// the finish. Its collider carries the tag "AI" (set in the scene).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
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
};

}  // namespace yt
