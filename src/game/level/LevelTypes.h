// Registers the level-play component types.
#pragma once

namespace yt {

class TypeRegistry;
void registerLevelTypes(TypeRegistry& registry);

}  // namespace yt
