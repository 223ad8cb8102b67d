// The small value types of the advertising service: positions and sizes of
// banners, load requests, errors, rewards and paid values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace yt {

// The service's position values.
enum class AdPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
// The positions by name, for scene files and scripts.
inline const std::vector<std::pair<const char*, AdPosition>>& adPositionNames() {
    static const std::vector<std::pair<const char*, AdPosition>> names = {
        {"Top", AdPosition::Top},           {"Bottom", AdPosition::Bottom},         {"TopLeft", AdPosition::TopLeft},
        {"TopRight", AdPosition::TopRight}, {"BottomLeft", AdPosition::BottomLeft}, {"BottomRight", AdPosition::BottomRight},
        {"Center", AdPosition::Center}};
    return names;
}

enum class AdFormat { Banner, BigBanner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* adFormatName(AdFormat format);
// The format's name in service settings and scenario scripts ("interstitial", "appOpen").
const char* adFormatKey(AdFormat format);

struct AdSize {
    int width = 320;
    int height = 50;
    std::string name = "BANNER";

    static AdSize banner() { return {320, 50, "BANNER"}; }
    static AdSize mediumRectangle() { return {300, 250, "MEDIUM_RECTANGLE"}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// A load request. It carries the consent status the layer knew when it built
// the request (0 not yet determined, 1 not required, 2 required, 3 obtained)
// and whether it asks for personalised ads; by default it asks for
// non-personalised ones.
struct AdRequest {
    int consentStatus = 0;
    bool personalised = false;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

// What an ad earned: a currency code and an amount in millionths.
struct AdValue {
    std::string currencyCode = "USD";
    std::int64_t valueMicros = 0;
};

}  // namespace yt
