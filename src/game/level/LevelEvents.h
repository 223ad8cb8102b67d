// LevelEvents: the publisher's events of one level played: "level_start" as
// it is set up, and one "level_end" when it is won, failed or left from its
// panels, with the seconds on its timer and the coins earned and spent on the
// way (changes of the saved coins seen while the level runs).
#pragma once

#include <cstdint>
#include <string>

#include "game/level/AvailableMode.h"

namespace yt {

class Engine;

class LevelEvents {
public:
    void started(Engine& engine, AvailableMode mode, std::int32_t level, int coins, float timer);
    // The saved coins as the level sees them this frame.
    void coinsNow(int coins);
    // "won", "failed" or "quit"; only the first end of a level is recorded.
    void ended(Engine& engine, const std::string& outcome, float timer);

private:
    bool running_ = false;
    AvailableMode mode_ = AvailableMode::SLEDGE_MODE;
    std::int32_t level_ = 0;
    int coins_ = 0;
    int earned_ = 0;
    int spent_ = 0;
    float timerAtStart_ = 0;
};

}  // namespace yt
