// SavedProgress: the one table of the game's settings keys. Every component
// names its keys from here and reads the store at each use; nothing keeps a
// copy of a saved value.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/level/AvailableMode.h"

namespace yt {

class SettingsStore;

namespace keys {
inline constexpr std::string_view pointer = "pointer";      // chosen sledge, index of the menu's vehicle list
inline constexpr std::string_view truck = "truck";          // truck index (no screen writes it)
inline constexpr std::string_view Racing = "Racing";        // racing vehicle index (no screen writes it)
inline constexpr std::string_view currency = "currency";    // coin balance
inline constexpr std::string_view Coins = "Coins";          // first-run grant
inline constexpr std::string_view CoinsGive = "CoinsGive";  // 1 once the grant was given
inline constexpr std::string_view bagi1 = "bagi1";          // vehicle unlock: a level 6 reached
inline constexpr std::string_view bagi2 = "bagi2";          // vehicle unlock: a level 9 reached
inline constexpr std::string_view sound = "sound";          // the main menu's music switch
}  // namespace keys

class SavedProgress {
public:
    // The levels of each mode where the content does not say: a gameplay
    // scene counts its own (GameManager::lastLevel, its level roots), and the
    // built-in player reads the count from the content before it plays.
    static constexpr std::int32_t kLevelsPerMode = 10;
    static constexpr std::int32_t kLastLevel = kLevelsPerMode - 1;

    // The keys of one mode.
    struct ModeKeys {
        AvailableMode mode;
        std::string_view currentLevel;  // the level being played or about to load
        std::string_view progress;      // the highest unlocked level
        std::string_view vehicle;       // index into the mode's vehicle list; empty: no list
        bool setsUnlockFlags;           // whether raising its level can set "bagi1" and "bagi2"
        std::int32_t coinsForNext;      // coins added by the next-level control
    };

    static const ModeKeys& of(AvailableMode mode);

    // Reads `key`, writes it plus `by`, and gives the new value.
    static std::int32_t raise(SettingsStore& store, std::string_view key, std::int32_t by = 1);
    // The unlock flags for a current level just raised to `raisedLevel`.
    static void unlockVehiclesAt(SettingsStore& store, std::int32_t raisedLevel);
    // Level `wonLevel` of the mode is won (or skipped): the progress key rises
    // to the level after it, never past the last level and never down, so a
    // replayed level unlocks nothing new. Gives the progress key's value.
    static std::int32_t unlockAfter(SettingsStore& store, const ModeKeys& mode, std::int32_t wonLevel);
};

}  // namespace yt
