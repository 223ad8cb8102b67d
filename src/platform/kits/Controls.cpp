/*
 * Decides whether input may move a body, and turns a direction into a heading.
 */
#include "platform/kits/Controls.h"

#include <cmath>
#include <numbers>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBody.h"

namespace yt {

// Null stands for three cases alike: no physics body, a held one, or a panel that is gone or
// inactive.
PhysicsBody* Controls::driven(SceneObject& body, const Ref<SceneObject>& controlPanel) {
    PhysicsBody* physics = body.getComponent<PhysicsBody>();
    if (!physics || physics->isKinematic) return nullptr;
    const SceneObject* panel = controlPanel.get();
    return panel && panel->activeInHierarchy() ? physics : nullptr;
}

float Controls::heading(Vector3 direction) {
    // With x as the first argument, +z gives 0 and +x gives 90.
    return std::atan2(direction.x, direction.z) * 180.0f / std::numbers::pi_v<float>;
}

}  // namespace yt
