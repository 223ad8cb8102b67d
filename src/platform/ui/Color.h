// Color: red, green, blue and alpha from 0 to 1. Scene files write it as
// "#RRGGBB" or "#RRGGBBAA", or as a list of three or four numbers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/reflect/FieldCodec.h"

namespace yt {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    friend constexpr bool operator==(Color, Color) = default;

    // "#RRGGBBAA"
    std::string toHex() const;
    // Parses "#RRGGBB" or "#RRGGBBAA"; false when the text is neither.
    static bool fromHex(const std::string& text, Color& out);
};

template <>
struct FieldCodec<Color> {
    static FieldType type() { return FieldType::of(Value::Kind::String); }
    static Value get(const Color& c) { return c.toHex(); }
    static std::string set(Color& c, const Value& in);
};

}  // namespace yt
