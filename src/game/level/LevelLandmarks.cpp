/*
 * Trims the landmarks to those of one level by switching scene objects on and off by name. On
 * awake it reads the selected mode, then that mode's saved level, and walks the root's children
 * once. The names built here must match the scene's exactly, since a group or level that matches
 * nothing is switched off.
 */
#include "game/level/LevelLandmarks.h"

#include <algorithm>
#include <string>

#include "game/level/ModeSelection.h"
#include "game/level/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/store/SettingsStore.h"

namespace yt {

namespace {
const char* groupOf(AvailableMode mode) {
    switch (mode) {
    case AvailableMode::SLEDGE_MODE: return "Sledge";
    case AvailableMode::RACING_MODE: return "Racing";
    case AvailableMode::TRUCK_MODE: return "Truck";
    case AvailableMode::FLY_MODE: return "Fly";
    }
    return "Sledge";
}
}  // namespace

void LevelLandmarks::awake() {
    const AvailableMode mode = ModeSelection::selected();
    // Out of range the level controller sets up the nearest level (and says so): so do we.
    const std::int32_t level =
        std::clamp(SettingsStore::of(engine()).getInt(SavedProgress::of(mode).currentLevel), 0, SavedProgress::kLastLevel);
    const std::string played = "Level " + std::to_string(level);
    for (const auto& group : object().children()) {
        const bool ours = group->name() == groupOf(mode);
        group->setActive(ours);
        // Only the chosen group's levels are touched; those in other groups keep their own flags.
        if (ours)
            for (const auto& l : group->children()) l->setActive(l->name() == played);
    }
}

void LevelLandmarks::describe(TypeBuilder<LevelLandmarks>& t) { (void)t; }

}  // namespace yt
