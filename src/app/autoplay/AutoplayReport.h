// AutoplayReport: what the built-in player's run shows: a row per level
// played (its result, the time it took and what was left, the coins before
// and after, the ads asked for and shown), then a check of the ad pacing over
// the whole run. Printed as text or written as JSON, the same for the same run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>  // json() returns one; its readers include the library

#include "game/level/AvailableMode.h"

namespace yt {

// Ads of one level (or of the run), by format: "Banner", "BigBanner",
// "Interstitial", "Rewarded", "RewardedInterstitial", "AppOpen" and
// "CrossPromotion" (the layer's own interstitial).
struct AdTally {
    std::map<std::string, int> requested;
    std::map<std::string, int> shown;
    std::int64_t paidMicros = 0;
    // Load requests of every format by the consent they carried.
    int personalised = 0;
    int nonPersonalised = 0;

    AdTally operator-(const AdTally& before) const;
};

struct LevelRecord {
    AvailableMode mode = AvailableMode::SLEDGE_MODE;
    int level = 0;
    std::string result;  // "won", "lost to an opponent", "timed out", "stuck: <why>"
    double secondsToWin = -1;  // game seconds from the objective closing to the win panel
    double secondsLeft = -1;   // on the level timer at the win
    int coinsBefore = 0;
    int coinsAfter = 0;
    AdTally ads;
    // What the level's ghost did, on a level with ghosts: whether a best run
    // was raced, and whether this one was kept. Empty otherwise.
    std::string ghost;
};

// A full-screen ad on screen, in real seconds of the run.
struct FullScreenShowing {
    std::string format;
    double openedAt = 0;
    double closedAt = -1;  // -1: still on screen at the end
};

class AutoplayReport {
public:
    std::vector<LevelRecord> levels;
    std::vector<FullScreenShowing> showings;
    AdTally total;  // the whole run's, the menus' included
    double interstitialInterval = 30;  // adTimerInter, as configured for the run
    static constexpr double kAppOpenInterval = 30;

    // Every level played was won (at the first try or a later one).
    bool allWon() const;
    // Two full-screen ads at once, and interstitials or app-open ads that
    // opened too soon after the previous full-screen ad closed. Rewarded
    // formats, which the player asks for, are left out of the second check.
    std::vector<std::string> pacingProblems() const;

    std::string text() const;
    nlohmann::json json() const;
};

}  // namespace yt
