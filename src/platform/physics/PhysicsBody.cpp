/*
 * Puts the body in its engine's physics world while it is enabled, so fixed steps move it only
 * during that time.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/physics/PhysicsWorld.h"

namespace yt {

void PhysicsBody::onEnable() { PhysicsWorld::of(engine()).addBody(*this); }
void PhysicsBody::onDisable() { PhysicsWorld::of(engine()).removeBody(*this); }

void PhysicsBody::describe(TypeBuilder<PhysicsBody>& t) {
    t.field("isKinematic", &PhysicsBody::isKinematic).field("velocity", &PhysicsBody::velocity);
}

}  // namespace yt
