/*
 * Works out which part of a full place is the start of the text being read, and how far up that
 * text's root lies, so that the rest can be kept relative. enterTemplate() switches the text and
 * returns the outer one, which must go back through leaveTemplate() once the body is read,
 * innermost first. In the file's own text the cut is 0.
 */
#include "platform/scenes/ReadPosition.h"

#include <utility>

#include "platform/scenes/SpecPath.h"

namespace yt {

WrittenPlace PlaceCut::keep(std::string place) const {
    place.erase(0, cut);
    return {std::move(place), up};
}

std::string ReadPosition::pathOf(const std::string& name) const {
    std::string p = SpecPath::text(above_);
    if (!above_.empty()) p.append(1, '/');
    return p.append(name);
}

ReadPosition::Text ReadPosition::enterTemplate(const std::string* parentPlace) {
    const Text outer = text_;
    // A parent's place of "Level/Pickup" has 12 characters, so the cut is 13 with the '/'.
    text_ = {static_cast<std::ptrdiff_t>(level()), parentPlace, parentPlace ? parentPlace->size() + 1 : 0};
    return outer;
}

PlaceCut ReadPosition::cut() const {
    // In the file the root level is -1, so an object at level 2 gets 3: more than its level, which
    // stands for the file.
    return {text_.cut, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(level()) - text_.rootLevel)};
}

bool ReadPosition::startsText(const std::string& place) const {
    if (!text_.parentPlace) return true;
    const std::string& start = *text_.parentPlace;
    return place.size() > start.size() && place.compare(0, start.size(), start) == 0 && place[start.size()] == '/';
}

PlaceCut ReadPosition::cutFound(const std::string& place, std::span<ObjectSpec* const> found,
                                const ObjectSpec& instance) const {
    const PlaceCut whole{0, found.size()};
    if (text_.rootLevel < 0) return whole;  // the file's own text
    const auto root = static_cast<std::size_t>(text_.rootLevel);
    // The copy's root is the instance itself or one of the objects above it.
    const ObjectSpec* copyRoot = root < above_.size() ? above_[root] : &instance;
    if (found.size() <= root || found[root] != copyRoot || !startsText(place)) return whole;
    // The target's level less the root's: a chain of four with the copy's root at level 1 gives 2.
    return {text_.cut, found.size() - 1 - root};
}

WrittenPlace ReadPosition::templateStart(const std::string* parentPlace) const {
    std::string start = parentPlace ? *parentPlace + "/" : std::string();
    if (text_.rootLevel < 0 || !startsText(start)) return {std::move(start), level() + 1};
    return PlaceCut{text_.cut, level() - static_cast<std::size_t>(text_.rootLevel)}.keep(std::move(start));
}

}  // namespace yt
