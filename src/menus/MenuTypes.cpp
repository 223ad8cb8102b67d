#include "menus/MenuTypes.h"

#include "menus/LoadingManager.h"
#include "menus/splash.h"
#include "platform/core/TypeRegistry.h"

namespace yt {

void registerMenuTypes(TypeRegistry& registry) {
    registry.add<splash>("splash");
    registry.add<LoadingManager>("LoadingManager");
}

}  // namespace yt
