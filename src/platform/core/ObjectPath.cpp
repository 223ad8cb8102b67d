/*
 * Cuts paths at '/' and reads the "#N" suffix of a segment. Both splits keep empty segments:
 * "A//B" gives "A", "" and "B", and an empty path gives one empty segment.
 */
#include "platform/core/ObjectPath.h"

#include <cctype>

namespace yt {

std::vector<std::string> ObjectPath::split(std::string_view path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            parts.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before the next
            // segment is built.
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(std::move(cur));
    return parts;
}

void ObjectPath::split(std::string_view path, std::vector<std::string_view>& parts) {
    parts.clear();
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start)) {
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(path.substr(start));
}

std::optional<ObjectPath::Indexed> ObjectPath::indexed(const std::string& segment) {
    // The last '#' counts, so "A#1#2" means index 2 of the name "A#1". For "Coin#3" the '#' is at
    // 4 and size minus hash is 2, within the limit of 7 that includes the '#'.
    const auto hash = segment.rfind('#');
    // At most six digits: an index, not a number that overflows.
    if (hash == std::string::npos || hash == 0 || hash + 1 == segment.size() || segment.size() - hash > 7)
        return std::nullopt;
    for (std::size_t i = hash + 1; i < segment.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(segment[i]))) return std::nullopt;
    return Indexed{segment.substr(0, hash), std::stoul(segment.substr(hash + 1))};
}

}  // namespace yt
