#include "platform/kits/RouteGuide.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Look.h"

namespace yt {

// Aimed when the marker appears too, so its first drawn frame is right.
void RouteGuide::onEnable() { aim(); }

void RouteGuide::update() { aim(); }

void RouteGuide::aim() {
    Look* arrow = object().getComponent<Look>();
    if (!arrow) return;
    for (auto goal = goals.rbegin(); goal != goals.rend(); ++goal) {
        if (goal->get() && (*goal)->activeInHierarchy()) {
            arrow->pointsAt = *goal;
            return;
        }
    }
}

void RouteGuide::describe(TypeBuilder<RouteGuide>& t) { t.field("goals", &RouteGuide::goals); }

}  // namespace yt
