// Registers the interface, audio and animation component types with the type
// registry.
#pragma once

namespace yt {
class TypeRegistry;
void registerUiTypes(TypeRegistry& registry);
}  // namespace yt
