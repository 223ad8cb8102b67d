// Registers the kits' component types.
#pragma once

namespace yt {

class TypeRegistry;
void registerKitTypes(TypeRegistry& registry);

}  // namespace yt
