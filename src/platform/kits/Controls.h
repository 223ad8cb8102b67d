// Controls: what the three player controllers share: whether input reaches
// the body now (its control panel on screen, the body not held), and turning
// a body to face a direction in the ground plane.
#pragma once

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace yt {

class PhysicsBody;
class SceneObject;

class Controls {
public:
    // The body's own physics body when input may move it, else nullptr.
    static PhysicsBody* driven(SceneObject& body, const Ref<SceneObject>& controlPanel);
    // The heading of `direction` in the ground plane, degrees about the up axis (0 is +z).
    static float heading(Vector3 direction);
};

}  // namespace yt
