/*
 * Builds the data folder's path from the first usable source and creates nothing on disk.
 */
#include "platform/store/DataFolder.h"

#include <cstdlib>

namespace yt {

std::filesystem::path DataFolder::resolve(const std::optional<std::filesystem::path>& given) {
    if (given && !given->empty()) return *given;
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "yuletide";
    // An empty HOME would give a relative path.
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "yuletide";
    // Without either variable, the folder depends on the working directory.
    return std::filesystem::current_path() / "yuletide-data";
}

}  // namespace yt
