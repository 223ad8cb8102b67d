/*
 * Builds a store link from a package name, percent-encoding whatever is not plain in a query.
 */
#include "ads/core/CPTexture.h"

#include <fmt/format.h>

namespace yt {

namespace {
std::string encodeQueryValue(std::string_view text) {
    std::string out;
    // Unsigned, so bytes above 0x7F format as two hex digits; "a&b" becomes "a%26b".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '.' || c == '_' || c == '~';
        if (unreserved)
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}
}  // namespace

std::string CPTexture::getLink() const {
    return std::string(kStoreHost) + "/store/apps/details?id=" + encodeQueryValue(appPackage);
}

}  // namespace yt
