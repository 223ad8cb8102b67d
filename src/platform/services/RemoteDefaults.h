// RemoteDefaults: the collection of default values handed to the remote
// configuration: text keys to a boolean, a 32-bit integer or a text, in the
// order they were filled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace yt {

class RemoteDefaults {
public:
    using Boxed = std::variant<bool, std::int32_t, std::string>;

    // Replacing a key keeps its place.
    void set(std::string key, Boxed value);
    const Boxed* find(std::string_view key) const;
    const std::vector<std::pair<std::string, Boxed>>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

    // The value as the service keeps it: "true"/"false", decimal, or the text.
    static std::string asText(const Boxed& value);

private:
    std::vector<std::pair<std::string, Boxed>> entries_;
};

}  // namespace yt
