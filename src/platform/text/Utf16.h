// Utf16: conversions between the UTF-8 texts of the runtime and UTF-16 code
// units, for behaviours that count text length the way the original platform
// did (one unit per character of the Basic Multilingual Plane, two otherwise).
#pragma once

#include <string>
#include <string_view>

namespace yt {

// Malformed UTF-8 bytes become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
// A lone surrogate (half of a pair cut in two) becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);

}  // namespace yt
