// Registers the ghost's component type.
#pragma once

namespace yt {

class TypeRegistry;
void registerGhostTypes(TypeRegistry& registry);

}  // namespace yt
