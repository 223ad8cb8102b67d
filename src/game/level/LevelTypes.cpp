/*
 * Ties component type names to their classes in the registry, so each string must stay equal to
 * the name its users look up.
 */
#include "game/level/LevelTypes.h"

#include "game/level/GameManager.h"
#include "game/level/LevelLandmarks.h"
#include "game/level/ModeSelection.h"
#include "game/level/SFXmanager.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

void registerLevelTypes(TypeRegistry& registry) {
    registry.add<ModeSelection>("ModeSelection");
    registry.add<SFXmanager>("SFXmanager");
    registry.add<GameManager>("GameManager");
    registry.add<LevelLandmarks>("LevelLandmarks");
}

}  // namespace yt
