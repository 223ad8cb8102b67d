// Registers the menus' component types with the type registry.
#pragma once

namespace yt {
class TypeRegistry;
void registerMenuTypes(TypeRegistry& registry);
}  // namespace yt
