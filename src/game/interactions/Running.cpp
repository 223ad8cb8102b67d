/*
 * Moves the object one step per frame along its waypoints, after checking the route. The result of
 * step, which tells of a finished lap, is not used, so the laps go on.
 */
#include "game/interactions/Running.h"

#include <fmt/format.h>

#include "game/interactions/WaypointRoute.h"
#include "platform/core/Engine.h"

namespace yt {

void Running::update() {
    // Checked every frame, so a route that becomes walkable later is taken up then; only the error
    // message is limited to one.
    if (const char* why = nullptr; !WaypointRoute::walkable(wayPoints, current, why)) {
        if (!reportedRoute_)
            engine().log().error(fmt::format("Running on {}: {}; the runner stands still", object().path(), why));
        reportedRoute_ = true;
        return;
    }
    WaypointRoute::step(object().transform(), wayPoints, current, speed, radius,
                        static_cast<float>(engine().time().deltaTime()));
}

void Running::describe(TypeBuilder<Running>& t) {
    t.field("wayPoints", &Running::wayPoints)
        .field("current", &Running::current)
        .field("speed", &Running::speed)
        .field("radius", &Running::radius);
}

}  // namespace yt
