/*
 * Registers the physics component types, with Collider ahead of the two shapes derived from it,
 * since inheriting copies from an already registered base.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.add<Collider>("Collider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<PhysicsBody>("PhysicsBody");
}

}  // namespace yt
