// ContentFolder: where the game's content is (scenes/, sounds/, config/).
// Looked for in this order:
//   1. the folder named on the command line (--content DIR)
//   2. $YULETIDE_CONTENT
//   3. the installed layout's data folder beside the executable's folder
//      (<prefix>/bin/../share/yuletide), so that an installed copy reads its
//      own prefix's content, even when the prefix lies inside a source tree
//   4. a "content" folder next to the executable or in a folder above it (a
//      build inside the source tree, a copy with its content beside it)
//   5. the content folder of the source tree the build was configured from,
//      so that a build folder anywhere finds it
// A named folder (1, 2) is taken as it is once it exists, since a script may
// bring its own scenes; a folder looked for (3 to 5) counts only with scenes in it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace yt {

class ContentFolder {
public:
    // What the search starts from; `fromThisProcess` fills it for the running game.
    struct Search {
        std::optional<std::filesystem::path> named;        // --content DIR
        std::optional<std::filesystem::path> environment;  // $YULETIDE_CONTENT
        std::filesystem::path executable;                  // empty when unknown
        std::filesystem::path installed;                   // the installed content, from the executable's folder
        std::filesystem::path sourceTree;                  // the configured tree's content; empty for none
    };
    struct Found {
        std::filesystem::path folder;  // empty when there is none
        std::string error;             // why there is none, as one line
    };

    // `named`, $YULETIDE_CONTENT (when not empty), this executable, where
    // the install puts the content and the source tree this build was
    // configured from.
    static Search fromThisProcess(const std::optional<std::filesystem::path>& named);
    static Found find(const Search& search);
};

}  // namespace yt
