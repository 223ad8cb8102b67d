// RemoteValue: one value of the remote configuration, kept as text the way the
// service stores it, with its conversions to a boolean, an integer and a number.
#pragma once

#include <cstdint>
#include <string>

namespace yt {

class RemoteValue {
public:
    enum class Source { Static, Default, Remote };

    RemoteValue() = default;
    RemoteValue(std::string text, Source source) : text_(std::move(text)), source_(source) {}

    // "1", "true", "t", "yes", "y", "on" (any case) are true; everything else false.
    bool booleanValue() const;
    // A whole number; a number with a fraction is cut to its whole part; anything
    // else, or beyond 64 bits, is 0.
    std::int64_t longValue() const;
    // A finite number, or 0.
    double doubleValue() const;
    const std::string& stringValue() const { return text_; }
    Source source() const { return source_; }

private:
    std::string text_;
    Source source_ = Source::Static;
};

}  // namespace yt
