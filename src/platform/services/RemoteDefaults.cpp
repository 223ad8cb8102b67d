/*
 * Keeps the entries in a vector searched from the front by key, so a lookup takes linear time and
 * iteration follows the order of filling.
 */
#include "platform/services/RemoteDefaults.h"

#include <algorithm>

namespace yt {

void RemoteDefaults::set(std::string key, Boxed value) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (it != entries_.end())
        it->second = std::move(value);
    else
        entries_.emplace_back(std::move(key), std::move(value));
}

const RemoteDefaults::Boxed* RemoteDefaults::find(std::string_view key) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    // The pointer aims into the vector, so a later set that appends a new key can invalidate it.
    return it == entries_.end() ? nullptr : &it->second;
}

std::string RemoteDefaults::asText(const Boxed& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    return std::get<std::string>(value);
}

}  // namespace yt
