// AvailableMode: the four ways to play. The numbers are the ones scene files
// and saved data use.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace yt {

enum class AvailableMode { SLEDGE_MODE = 0, TRUCK_MODE = 1, FLY_MODE = 2, RACING_MODE = 3 };

// Names for enumeration fields of scene files.
inline std::vector<std::pair<const char*, AvailableMode>> availableModeNames() {
    return {{"SLEDGE_MODE", AvailableMode::SLEDGE_MODE},
            {"TRUCK_MODE", AvailableMode::TRUCK_MODE},
            {"FLY_MODE", AvailableMode::FLY_MODE},
            {"RACING_MODE", AvailableMode::RACING_MODE}};
}

inline const char* modeName(AvailableMode mode) {
    switch (mode) {
    case AvailableMode::SLEDGE_MODE: return "sledge";
    case AvailableMode::TRUCK_MODE: return "truck";
    case AvailableMode::FLY_MODE: return "fly";
    case AvailableMode::RACING_MODE: return "racing";
    }
    return "sledge";
}

// The short names of scripts and the command line: sledge, truck, fly, racing.
inline std::optional<AvailableMode> modeFromShortName(std::string_view name) {
    if (name == "sledge") return AvailableMode::SLEDGE_MODE;
    if (name == "truck") return AvailableMode::TRUCK_MODE;
    if (name == "fly") return AvailableMode::FLY_MODE;
    if (name == "racing") return AvailableMode::RACING_MODE;
    return std::nullopt;
}

}  // namespace yt
