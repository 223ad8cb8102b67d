/*
 * Works out the folders for lasting data and for the cache from a given path or environment
 * variables, by looking at the text alone: no folder is created or checked on disk. The data
 * folder is settled first, and without one the result carries only an error and notes. The cache
 * lookup then cannot fail, and what was ignored goes back as text for the caller to report.
 */
#include "platform/store/DataFolder.h"

#include <cstdlib>

#include <fmt/format.h>

namespace yt {

namespace {

// $variable/yuletide when it is an absolute path, else $HOME/fallback/yuletide;
// empty when neither serves. A relative value is noted and ignored.
std::filesystem::path baseFolder(const DataFolder::Environment& environment, const char* variable,
                                 const char* fallback, std::vector<std::string>& notes) {
    // Unset and empty count alike and leave no note. With XDG_DATA_HOME=data and HOME=/home/u, one
    // note is added and the result is /home/u/.local/share/yuletide.
    if (const char* value = environment(variable); value && *value) {
        if (std::filesystem::path(value).is_absolute()) return std::filesystem::path(value) / "yuletide";
        notes.push_back(fmt::format("${} is '{}', not an absolute path: ignored, as the XDG base-directory "
                                    "convention wants",
                                    variable, value));
    }
    if (const char* home = environment("HOME"); home && *home) {
        if (std::filesystem::path(home).is_absolute()) return std::filesystem::path(home) / fallback / "yuletide";
        notes.push_back(fmt::format("$HOME is '{}', not an absolute path: ignored", home));
    }
    return {};
}

}  // namespace

DataFolder::Resolved DataFolder::resolve(const std::optional<std::filesystem::path>& given,
                                         const Environment& environment) {
    Resolved r;
    if (given && !given->empty()) {
        // Taken as it stands: no "yuletide" is appended, and a relative path is accepted.
        r.data = r.cache = *given;
        return r;
    }
    r.data = baseFolder(environment, "XDG_DATA_HOME", ".local/share", r.notes);
    if (r.data.empty()) {
        r.error = "no folder for saved progress: neither $XDG_DATA_HOME nor $HOME is set to an absolute path "
                  "(set one, or name a folder with --data-dir DIR)";
        return r;
    }
    // Kept apart for the filter below, which goes by each note's opening text, so baseFolder's
    // HOME note must keep starting with "$HOME".
    std::vector<std::string> cacheNotes;
    r.cache = baseFolder(environment, "XDG_CACHE_HOME", ".cache", cacheNotes);
    // A second word on the same HOME would say nothing new.
    for (std::string& n : cacheNotes)
        if (n.rfind("$HOME", 0) != 0) r.notes.push_back(std::move(n));
    if (r.cache.empty()) {
        // Reached only when HOME is no use, so data came from XDG_DATA_HOME: with /d there, both
        // are /d/yuletide.
        r.cache = r.data;
        r.notes.push_back(fmt::format("no cache folder: neither $XDG_CACHE_HOME nor $HOME is set to an absolute "
                                      "path, so the remote configuration is cached in {}",
                                      r.data.string()));
    }
    return r;
}

}  // namespace yt
