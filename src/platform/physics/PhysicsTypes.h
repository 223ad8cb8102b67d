// Registers the physics component types with the type registry.
#pragma once

namespace yt {
class TypeRegistry;
void registerPhysicsTypes(TypeRegistry& registry);
}  // namespace yt
