#include "app/ContentFolder.h"

#include <cstdlib>

#include <fmt/format.h>

namespace yt {

namespace {

bool holdsScenes(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder / "scenes", ec);
}

}  // namespace

ContentFolder::Search ContentFolder::fromThisProcess(const std::optional<std::filesystem::path>& named) {
    const char* env = std::getenv("YULETIDE_CONTENT");
    std::error_code ec;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) executable.clear();
    return {.named = named,
            .environment = env && *env ? std::optional<std::filesystem::path>(env) : std::nullopt,
            .executable = executable,
            // Set by the build (src/app/CMakeLists.txt).
            .sourceTree = YT_SOURCE_CONTENT};
}

ContentFolder::Found ContentFolder::find(const Search& search) {
    std::error_code ec;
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
    for (std::filesystem::path dir = start; !dir.empty(); dir = dir.parent_path()) {
        if (holdsScenes(dir / "content")) return {dir / "content", {}};
        if (dir == dir.parent_path()) break;  // the root
    }
    // An installed copy's data folder (<prefix>/share/yuletide, found from
    // <prefix>/bin) belongs here: after the executable's own neighbourhood,
    // before the source tree it was built from.
    if (!search.sourceTree.empty() && holdsScenes(search.sourceTree)) return {search.sourceTree, {}};

    return {{}, fmt::format("no content folder: none named (--content DIR or $YULETIDE_CONTENT), no content/scenes "
                            "{}, and {}",
                            start.empty() ? "near the executable (its folder is unknown)"
                                          : fmt::format("in {} or a folder above it", start.string()),
                            search.sourceTree.empty()
                                ? std::string("this build names no source tree")
                                : fmt::format("no scenes in the source tree's {}", search.sourceTree.string()))};
}

}  // namespace yt
