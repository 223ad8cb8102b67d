// RouteGuide: keeps a route marker's arrow on the next goal. A level's goals
// (a stop, the gift, the delivery point) are revealed one after another and
// each stays showing until the next is, so the next goal is the last of the
// list that is active. With none active the arrow keeps the target it has.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class RouteGuide final : public Component {
public:
    std::vector<Ref<SceneObject>> goals;  // in the order the route reaches them

    void onEnable() override;
    void update() override;

    static void describe(TypeBuilder<RouteGuide>& t);

private:
    void aim();
};

}  // namespace yt
