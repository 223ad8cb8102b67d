#include "platform/kits/KitTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/kits/MiniMap.h"

namespace yt {

void registerKitTypes(TypeRegistry& registry) { registry.add<MiniMap>("MiniMap"); }

}  // namespace yt
