// Registers the gameplay interactions' component types.
#pragma once

namespace yt {

class TypeRegistry;
void registerInteractionTypes(TypeRegistry& registry);

}  // namespace yt
