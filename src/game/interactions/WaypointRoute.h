// WaypointRoute: the walk step shared by the waypoint walkers: head for the
// current waypoint at a speed, move on to the next one within a radius.
#pragma once

#include <cstdint>

#include "game/level/Switches.h"

namespace yt {

class Transform;

class WaypointRoute {
public:
    // One frame of walking `walker` along `points` (which must not be empty,
    // `current` within it). Returns true when the last waypoint was reached and
    // `current` went back to 0; the walker has then already taken its step
    // towards waypoint 0.
    static bool step(Transform& walker, const ObjectList& points, std::int32_t& current, float speed, float radius,
                     float deltaTime);
    // Whether `points` can be walked: not empty, every entry set, `current`
    // within the list. `why` says what is wrong otherwise.
    static bool walkable(const ObjectList& points, std::int32_t current, const char*& why);
};

}  // namespace yt
