#include "platform/text/EngineText.h"

#include <fmt/format.h>

#include <cmath>

namespace yt {

namespace {
template <class F>
std::string shortest(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // fmt's shortest form, which reads back as the same value.
    std::string s = fmt::format("{}", value);
    if (s == "-0") s = "0";
    return s;
}
}  // namespace

std::string EngineText::number(double value) { return shortest(value); }
std::string EngineText::number(float value) { return shortest(value); }

}  // namespace yt
