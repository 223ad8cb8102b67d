/*
 * Appends errors until this file has kMaxErrors; further ones are dropped silently.
 */
#include "platform/scenes/SceneErrorLog.h"

namespace yt {

void SceneErrorLog::add(std::string place, std::string message) {
    if (count() < kMaxErrors) errors_.push_back({file_, std::move(place), std::move(message)});
}

}  // namespace yt
