// ObjectPath: how paths of object names are written, one rule for scene files,
// the scene lookup and scripts. Names are joined by '/'. A segment "Name#N"
// that no sibling bears as its literal name picks the N-th (from 0) of the
// siblings named "Name".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yt {

class ObjectPath {
public:
    struct Indexed {
        std::string name;
        std::size_t index;
    };

    static std::vector<std::string> split(std::string_view path);
    // The same segments as views into `path` (valid as long as it is), in
    // `parts`: no allocation once `parts` has grown, for lookups made often.
    static void split(std::string_view path, std::vector<std::string_view>& parts);
    // "Coin#3" -> {"Coin", 3}; nothing for a segment without a trailing "#digits".
    static std::optional<Indexed> indexed(const std::string& segment);
};

}  // namespace yt
