// CSRewardedInterestitial: keeps one rewarded interstitial loaded and shows it
// with completed, not-completed and failed callbacks, run from the every-frame
// work. Switched by EnableRewardedInterestitial of the facade.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ads/formats/AdRetry.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/services/AdTypes.h"
#include "platform/services/FullScreenAd.h"

namespace yt {

class CSRewardedInterestitial final : public Component {
public:
    static CSRewardedInterestitial* Instance();

    void awake() override;
    void update() override;

    void loadRewardedInterestitial();
    void showRewardedIntertitial(std::function<void()> rewardedInterestitalCompleted,
                                 std::function<void()> rewardedInterestitalNotCompleted,
                                 std::function<void()> rewardedInterFailedCallback);
    bool isRewardedIntertitialAvailable() const { return rewardedInterstitialAd && rewardedInterstitialAd->canShow(); }

    // Shares ownership: a caller that keeps the pointer keeps that ad object alive even after a
    // newer load has replaced it here.
    std::shared_ptr<FullScreenAd> held() const { return rewardedInterstitialAd; }
    std::int32_t tier() const { return currentRewardedInterID; }

    // The later try of a format whose loads all failed.
    const AdRetry& retry() const { return retry_; }
    bool loading() const { return loading_; }

    static void describe(TypeBuilder<CSRewardedInterestitial>& t);

private:
    void adLoadCallback(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error);
    void onReward(const AdReward& reward);
    void RewardedInterHandleAdFailedToPresent(const AdError& args);
    void RewardedInterHandleAdDidPresent();
    void RewardedInterHandleAdDidDismiss();
    void RewardedInterHandlePaidEvent(const AdValue& args);
    void onAdClicked();
    void log(const std::string& msg);

    static Ref<CSRewardedInterestitial> _Instance;
    AdRetry retry_;
    bool loading_ = false;  // a load is out, not answered yet

    std::function<void()> rewardedInterNotCompletedCallBack;
    std::function<void()> rewardedInterCompletedCallBack;
    std::function<void()> mrewardedInterFailedCallback;
    std::shared_ptr<FullScreenAd> rewardedInterstitialAd;
    // Tier number from which the next load picks its unit ID. Back to 1 after a dismissal and when
    // a show finds no ad.
    std::int32_t currentRewardedInterID = 1;
    bool rewardedInterAdClosed = false;
    // Meaningful together with rewardedInterAdClosed: update() looks at it only once the ad has
    // closed. Reset before each show.
    bool rewardedInterAdCompleted = false;
    AdRequest RewardedInterRequest;
    // Asks update() to run mrewardedInterFailedCallback; an empty callback is then skipped.
    bool AdFailedtoShow = false;
};

}  // namespace yt
