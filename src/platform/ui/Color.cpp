/*
 * Converts colours between floats from 0 to 1 and the text or number lists of scene files. Parsing
 * gathers the channels in a local array first, so rejected input leaves the target colour as it
 * was.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace yt {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Clamping keeps the result within two hex digits; rounding makes 0.5 into 128 (127.5 rounded up),
// written as 80.
int toByte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

std::string Color::toHex() const { return fmt::format("#{:02X}{:02X}{:02X}{:02X}", toByte(r), toByte(g), toByte(b), toByte(a)); }

bool Color::fromHex(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float parts[4] = {1, 1, 1, 1};
    // Seven characters give three rounds and nine give four, so without an alpha pair parts[3]
    // keeps its 1, fully opaque.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = hexDigit(text[1 + i * 2]);
        const int lo = hexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

std::string FieldCodec<Color>::set(Color& c, const Value& in) {
    constexpr const char* expected = "a colour: \"#RRGGBB\", \"#RRGGBBAA\" or a list of 3 or 4 numbers from 0 to 1";
    if (const std::string* s = in.asString()) return Color::fromHex(*s, c) ? std::string() : expected;
    // A list of another length falls through to the vector check below. With three numbers, alpha
    // stays 1.
    if (const Value::List* l = in.asList(); l && (l->size() == 3 || l->size() == 4)) {
        float parts[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < l->size(); ++i) {
            auto d = (*l)[i].asFloat();
            if (!d || *d < 0 || *d > 1) return expected;
            parts[i] = static_cast<float>(*d);
        }
        c = {parts[0], parts[1], parts[2], parts[3]};
        return {};
    }
    if (auto v = in.asVector3()) {  // three numbers may arrive as a vector
        if (v->x < 0 || v->x > 1 || v->y < 0 || v->y > 1 || v->z < 0 || v->z > 1) return expected;
        c = {v->x, v->y, v->z, 1};
        return {};
    }
    return expected;
}

}  // namespace yt
