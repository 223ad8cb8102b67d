/*
 * Reports one played level to the publisher's event log as a start record and an end record.
 * Starting resets all state, coin updates in between sort each balance change into earned or
 * spent, and ending reports both sums with the timer seconds used. Updates and ends outside a
 * running level are ignored.
 */
#include "game/level/LevelEvents.h"

#include <fmt/format.h>

#include "ads/core/PublisherEvents.h"

namespace yt {

void LevelEvents::started(Engine& engine, AvailableMode mode, std::int32_t level, int coins, float timer) {
    *this = LevelEvents{};
    running_ = true;
    mode_ = mode;
    level_ = level;
    coins_ = coins;
    timerAtStart_ = timer;
    PublisherEvents::of(engine).record("level_start", {{"mode", modeName(mode)}, {"level", std::to_string(level)}});
}

void LevelEvents::coinsNow(int coins) {
    if (!running_ || coins == coins_) return;
    (coins > coins_ ? earned_ : spent_) += coins > coins_ ? coins - coins_ : coins_ - coins;
    coins_ = coins;
}

void LevelEvents::ended(Engine& engine, const std::string& outcome, float timer) {
    if (!running_) return;
    running_ = false;
    PublisherEvents::of(engine).record("level_end", {{"mode", modeName(mode_)},
                                                     {"level", std::to_string(level_)},
                                                     {"outcome", outcome},
                                                     {"seconds", fmt::format("{:.1f}", timerAtStart_ - timer)},
                                                     {"coins_earned", std::to_string(earned_)},
                                                     {"coins_spent", std::to_string(spent_)}});
}

}  // namespace yt
