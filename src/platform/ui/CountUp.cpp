/*
 * Computes the number to draw from the text and the time since the component was enabled, keeping
 * no count between calls. Enabling it again restarts the rise.
 */
#include "platform/ui/CountUp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"

namespace yt {

void CountUp::onEnable() { since_ = engine().time().realTime(); }

std::string CountUp::shown(const std::string& text, double now) const {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = text.substr(negative ? 1 : 0);
    // Nine digits at most, so stoll cannot overflow.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return text;
    if (!(duration > 0) || now - since_ >= static_cast<double>(duration)) return text;
    const double s = std::clamp((now - since_) / static_cast<double>(duration), 0.0, 1.0);
    // Cubic ease-out: halfway through, 1 - 0.5³ = 0.875, so 200 shows as 175.
    const double eased = 1 - (1 - s) * (1 - s) * (1 - s);
    const auto value = static_cast<std::int64_t>(std::stoll(digits));
    const auto reached = static_cast<std::int64_t>(std::floor(static_cast<double>(value) * eased));
    // The minus waits until the count leaves zero, so "-0" is never drawn.
    return (negative && reached > 0 ? "-" : "") + std::to_string(reached);
}

void CountUp::describe(TypeBuilder<CountUp>& t) { t.field("duration", &CountUp::duration); }

}  // namespace yt
