// DataFolder: where the game keeps what must last, and what it only caches,
// by freedesktop.org's base-directory convention (XDG):
//   data   the settings database, the consent answer and the analytics event
//          log: $XDG_DATA_HOME/yuletide, else ~/.local/share/yuletide
//   cache  the remote configuration last fetched: $XDG_CACHE_HOME/yuletide,
//          else ~/.cache/yuletide
// A folder given on the command line (--data-dir) holds both. A relative
// XDG_* path is ignored, as that convention wants, with a line that says so;
// with neither the variable nor an absolute HOME there is no data folder,
// and the caller stops with the reason (a cache falls back to the data folder).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace yt {

class DataFolder {
public:
    static constexpr const char* kSettingsFile = "settings.db";

    // Reads one environment variable; nullptr when it is not set.
    using Environment = std::function<const char*(const char*)>;

    struct Resolved {
        std::filesystem::path data;      // empty when there is none (see `error`)
        std::filesystem::path cache;
        std::vector<std::string> notes;  // a variable ignored, a fallback taken: one line each
        std::string error;               // why there is no data folder, as one line
    };

    static Resolved resolve(const std::optional<std::filesystem::path>& given = std::nullopt,
                            const Environment& environment = std::getenv);
};

}  // namespace yt
