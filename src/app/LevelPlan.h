// LevelPlan: a level of a mode to play, as the command line asks for it and
// the built-in player goes for it.
#pragma once

#include <vector>

#include "game/level/AvailableMode.h"
#include "game/level/SavedProgress.h"

namespace yt {

struct LevelPlan {
    AvailableMode mode;
    int level;

    // Every level of the four modes, in mode order.
    static std::vector<LevelPlan> everyLevel() {
        std::vector<LevelPlan> plan;
        for (AvailableMode mode : {AvailableMode::SLEDGE_MODE, AvailableMode::TRUCK_MODE, AvailableMode::FLY_MODE,
                                   AvailableMode::RACING_MODE})
            for (int level = 0; level < SavedProgress::kLevelsPerMode; ++level) plan.push_back({mode, level});
        return plan;
    }
};

}  // namespace yt
