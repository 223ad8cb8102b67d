// DataFolder: where the game keeps what must last: the settings database, the
// analytics event log and the remote configuration cache.
// $XDG_DATA_HOME/yuletide, else ~/.local/share/yuletide, unless a folder is
// given (--data-dir).
#pragma once

#include <filesystem>
#include <optional>

namespace yt {

class DataFolder {
public:
    static std::filesystem::path resolve(const std::optional<std::filesystem::path>& given = std::nullopt);
    static constexpr const char* kSettingsFile = "settings.db";
};

}  // namespace yt
