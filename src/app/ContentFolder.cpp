/*
 * Finds the content folder in two steps: one gathers the starting points from the process and the
 * build, the other tries them in order and returns the first that fits, or a one-line reason. The
 * search itself reads nothing but its argument and the file system, so it can be run on made-up
 * starting points.
 */
#include "app/ContentFolder.h"

#include <cstdlib>

#include <fmt/format.h>

namespace yt {

namespace {

// The error code form makes a missing or unreadable folder count as "no" instead of throwing.
bool holdsScenes(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder / "scenes", ec);
}

}  // namespace

ContentFolder::Search ContentFolder::fromThisProcess(const std::optional<std::filesystem::path>& named) {
    const char* env = std::getenv("YULETIDE_CONTENT");
    std::error_code ec;
    // Where the link cannot be read the path stays empty, and find() then skips the places that
    // depend on the executable.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) executable.clear();
    return {.named = named,
            .environment = env && *env ? std::optional<std::filesystem::path>(env) : std::nullopt,
            .executable = executable,
            // Set by the build (src/app/CMakeLists.txt).
            .installed = YT_INSTALLED_CONTENT,
            .sourceTree = YT_SOURCE_CONTENT};
}

ContentFolder::Found ContentFolder::find(const Search& search) {
    std::error_code ec;
    // A named folder that does not exist ends the search with an error, so a mistyped name never
    // falls back silently to other content.
    if (search.named)
        return std::filesystem::is_directory(*search.named, ec)
                   ? Found{*search.named, {}}
                   : Found{{}, fmt::format("the content folder {} (--content) is not a folder", search.named->string())};
    if (search.environment)
        return std::filesystem::is_directory(*search.environment, ec)
                   ? Found{*search.environment, {}}
                   : Found{{}, fmt::format("the content folder {} ($YULETIDE_CONTENT) is not a folder",
                                           search.environment->string())};

    const std::filesystem::path start = search.executable.parent_path();
    // Before the walk up: a prefix inside a source tree would otherwise find
    // the tree's content instead of what was installed with the executable.
    const std::filesystem::path installed =
        start.empty() || search.installed.empty() ? std::filesystem::path()
                                                  : (start / search.installed).lexically_normal();
    if (!installed.empty() && holdsScenes(installed)) return {installed, {}};
    // From /a/b this tries /a/b/content, /a/content and /content. The root is its own parent, so
    // without the break the walk would not end.
    for (std::filesystem::path dir = start; !dir.empty(); dir = dir.parent_path()) {
        if (holdsScenes(dir / "content")) return {dir / "content", {}};
        if (dir == dir.parent_path()) break;  // the root
    }
    if (!search.sourceTree.empty() && holdsScenes(search.sourceTree)) return {search.sourceTree, {}};

    // The sentence names only places that were really looked at, so its parts change with what was
    // known.
    return {{}, fmt::format("no content folder: none named (--content DIR or $YULETIDE_CONTENT), {}no content/scenes "
                            "{}, and {}",
                            installed.empty() ? "" : fmt::format("no scenes in {}, ", installed.string()),
                            start.empty() ? "near the executable (its folder is unknown)"
                                          : fmt::format("in {} or a folder above it", start.string()),
                            search.sourceTree.empty()
                                ? std::string("this build names no source tree")
                                : fmt::format("no scenes in the source tree's {}", search.sourceTree.string()))};
}

}  // namespace yt
