/*
 * Adds GhostRun to the type registry under its own name.
 */
#include "game/ghost/GhostTypes.h"

#include "game/ghost/GhostRun.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

void registerGhostTypes(TypeRegistry& registry) { registry.add<GhostRun>("GhostRun"); }

}  // namespace yt
