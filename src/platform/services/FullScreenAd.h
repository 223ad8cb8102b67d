// FullScreenAd: a loaded interstitial, rewarded video, rewarded interstitial or
// app-open ad of the advertising service stand-in. Showing it plays it out over
// real time through its events: opened (and impression, paid), the reward for
// rewarded formats, a click when configured, then closed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Signal.h"
#include "platform/services/AdTypes.h"

namespace yt {

class AdService;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(AdService& service, AdFormat format, std::string adUnitId)
        : service_(service), format_(format), adUnitId_(std::move(adUnitId)) {}

    Signal<> opened;
    Signal<> closed;
    Signal<> impressionRecorded;
    Signal<> clicked;
    Signal<const AdError&> failedToShow;
    Signal<const AdValue&> paid;

    // False once shown or destroyed, or when the service is set to refuse. A
    // loaded ad is good for one show: showing it again fails to show.
    bool canShow() const;
    void show(std::function<void(const AdReward&)> onReward = nullptr);
    void destroy() { destroyed_ = true; }

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return adUnitId_; }
    bool isDestroyed() const { return destroyed_; }
    bool onScreen() const { return onScreen_; }

private:
    friend class AdService;
    AdService& service_;
    AdFormat format_;
    std::string adUnitId_;
    bool shown_ = false;
    bool destroyed_ = false;
    bool onScreen_ = false;
    std::size_t showing_ = 0;  // its entry in the service's showings
};

}  // namespace yt
