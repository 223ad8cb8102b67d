// PhysicsBody: makes its object (and the colliders below it) a moving body. A
// kinematic body is held in place: physics does not move it, and the game uses
// this to freeze the player. Trigger events need a body on at least one side.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class PhysicsBody final : public Component {
public:
    bool isKinematic = false;
    Vector3 velocity;  // world units per second, applied at each fixed step unless kinematic

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<PhysicsBody>& t);
};

}  // namespace yt
