// Registers the presentation behaviours' component types.
#pragma once

namespace yt {

class TypeRegistry;
void registerPresentationTypes(TypeRegistry& registry);

}  // namespace yt
