// CSRewardedVideo: keeps one rewarded video loaded and shows it with a
// completion and a failure callback, both run from the every-frame work.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/formats/AdRetry.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/services/AdTypes.h"
#include "platform/services/FullScreenAd.h"

namespace yt {

class CSRewardedVideo final : public Component {
public:
    static CSRewardedVideo* Instance();

    void awake() override;
    void update() override;

    void loadRewardedVideoAds();
    void showRewardedVideoAds(std::function<void()> rewardedAdCompleted, std::function<void()> rewardedFailedCallback);
    // Asks the ad itself besides testing the pointer, because the pointer remains set while a
    // replacement is loading.
    bool isRewardedVideoAdAvailable() const { return rewardedVideoAd && rewardedVideoAd->canShow(); }

    // For inspection.
    std::shared_ptr<FullScreenAd> held() const { return rewardedVideoAd; }
    std::int32_t tier() const { return currentRewardedAdID; }
    // Unit ID of the latest request, whether or not that load succeeded; empty before the first
    // one. It need not be the unit of the held video.
    const std::string& lastAdUnitId() const { return currentRewardVideoAdID; }

    // The later try of a format whose loads all failed.
    const AdRetry& retry() const { return retry_; }
    bool loading() const { return loading_; }

    static void describe(TypeBuilder<CSRewardedVideo>& t);

private:
    void onLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error);
    void onReward(const AdReward& reward);
    void onOpened();
    void onClosed();
    void onImpression();
    void onClicked();
    void onFailedToShow(const AdError& error);
    void onPaid(const AdValue& value);
    void log(const std::string& msg);

    static Ref<CSRewardedVideo> _Instance;
    AdRetry retry_;
    bool loading_ = false;  // a load is out, not answered yet

    std::string currentRewardVideoAdID;
    std::shared_ptr<FullScreenAd> rewardedVideoAd;
    // Tier number used to choose the unit ID for the next load; each close puts it back to 1.
    std::int32_t currentRewardedAdID = 1;
    AdRequest RewardedAdRequest;
    // Replaced by the next video shown, and emptied by update() just before it runs.
    std::function<void()> rewardedVideoAdCallbackAction;
    std::function<void()> mrewardedFailedCallback;
    bool rewardedVideoAdisCompleted = false;
    bool rewardedVideoAdClosed = false;
    bool rewardedVideoAdHasFailed = false;
};

}  // namespace yt
