// GoalBeacon: a light that stands on the next goal of a level, so it reads
// from the road and from the air: its object moves onto the last of `goals`
// that is active (the goals are revealed one after another, as RouteGuide
// has them) and its Emitter (a beacon: a beam from the ground and a ring
// round the goal) is on while one is. With none active it is switched off.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class GoalBeacon final : public Component {
public:
    std::vector<Ref<SceneObject>> goals;  // in the order the route reaches them

    void onEnable() override;
    void update() override;

    // The goal it stands on now; none when no goal is showing.
    SceneObject* goal() const;

    static void describe(TypeBuilder<GoalBeacon>& t);

private:
    void follow();
};

}  // namespace yt
