/*
 * Converts the stored text anew on each call, ignoring blanks at both ends; text that does not
 * parse in full gives false or 0 rather than an error.
 */
#include "platform/services/RemoteValue.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace yt {

namespace {
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

bool RemoteValue::booleanValue() const {
    std::string t = trimmed(text_);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}

std::int64_t RemoteValue::longValue() const {
    const std::string t = trimmed(text_);
    if (t.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const long long i = std::strtoll(t.c_str(), &end, 10);
    // Reaching the end means the whole text was an integer: "42" returns here, while "3.7" stops
    // at the point and goes on to strtod. ERANGE gives 0 instead of the clamped limit.
    if (*end == '\0') return errno == ERANGE ? 0 : static_cast<std::int64_t>(i);
    end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    // The bound lies just under 2^63, so the cast below cannot overflow; "-3.7" passes and becomes
    // -3.
    if (*end != '\0' || !std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
    return static_cast<std::int64_t>(std::trunc(d));
}

double RemoteValue::doubleValue() const {
    const std::string t = trimmed(text_);
    if (t.empty()) return 0;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    return (*end == '\0' && std::isfinite(d)) ? d : 0;
}

}  // namespace yt
