// WalkDirection: a walking direction as the player sees it (x right, y away
// from the camera) in the world's, taken by the way the camera looked when
// the walk began and kept while it goes on: the camera swinging round behind
// Santa then does not turn his way under the player's thumb, so holding
// right walks a straight line rather than a circle. Let go, the next walk
// takes the camera's way afresh.
#pragma once

#include <optional>

#include "platform/math/Vector2.h"

namespace yt {

class Engine;

class WalkDirection {
public:
    Vector2 toWorld(Engine& engine, Vector2 seen);

private:
    std::optional<float> view_;  // the camera's heading when the walk began
};

}  // namespace yt
