/*
 * Enters the gameplay interaction components in the type registry, one add call per type, each
 * under a text name that matches its class name.
 */
#include "game/interactions/InteractionTypes.h"

#include "game/interactions/ChangeControl.h"
#include "game/interactions/Coins_Collect.h"
#include "game/interactions/DeerChange.h"
#include "game/interactions/Gift_Collect.h"
#include "game/interactions/Gift_Deliever.h"
#include "game/interactions/Running.h"
#include "game/interactions/StandAtPlayer.h"
#include "game/interactions/WayPointsManager.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

// The names are string literals, so renaming a class leaves its registered name as it was until
// the literal is changed too.
void registerInteractionTypes(TypeRegistry& registry) {
    registry.add<Gift_Collect>("Gift_Collect");
    registry.add<Gift_Deliever>("Gift_Deliever");
    registry.add<DeerChange>("DeerChange");
    registry.add<ChangeControl>("ChangeControl");
    registry.add<Coins_Collect>("Coins_Collect");
    registry.add<WayPointsManager>("WayPointsManager");
    registry.add<Running>("Running");
    registry.add<StandAtPlayer>("StandAtPlayer");
}

}  // namespace yt
