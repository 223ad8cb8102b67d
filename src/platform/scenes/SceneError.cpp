/*
 * Joins file, place and message with colons, leaving out an empty place.
 */
#include "platform/scenes/SceneError.h"

namespace yt {

std::string SceneError::toString() const {
    std::string s = file;
    if (!place.empty()) s += ": " + place;
    return s + ": " + message;
}

}  // namespace yt
