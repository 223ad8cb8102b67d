#include "platform/kits/KitTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/kits/MiniMap.h"
#include "platform/kits/PlayerInput.h"

namespace yt {

void registerKitTypes(TypeRegistry& registry) {
    registry.add<MiniMap>("MiniMap");
    registry.add<PlayerInput>("PlayerInput");
}

}  // namespace yt
