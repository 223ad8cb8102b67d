// Registers the ad layer's component types with the type registry.
#pragma once

namespace yt {
class TypeRegistry;
void registerAdsTypes(TypeRegistry& registry);
}  // namespace yt
