// CSInterestitials: keeps one interstitial loaded and shows it when game code
// asks the facade; hands some requests to the cross-promotion interstitial;
// reloads after each close and hands the caller's closed callback to the next
// frame.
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

class CSInterestitials final : public Component {
public:
    std::function<void()> InterAdClosedCallBack;
    bool CallInterAdClosedEvent = false;

    static CSInterestitials* Instance();

    void awake() override;
    void update() override;

    void loadInterestitials();
    bool ShowInterestitial(std::function<void()> InterestitialAdClosedEvent);

    // For inspection.
    std::shared_ptr<FullScreenAd> held() const { return interstitial; }
    std::int32_t tier() const { return currrentInterID; }
    std::int32_t shownSinceCrossPromotion() const { return adCounter; }

    // The later try of a format whose loads all failed.
    const AdRetry& retry() const { return retry_; }
    bool loading() const { return loading_; }

    static void describe(TypeBuilder<CSInterestitials>& t);

private:
    void onLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error);
    void onOpened();
    void onClosed();
    void onImpression();
    void onClicked();
    void onFailedToShow(const AdError& error);
    void onPaid(const AdValue& value);
    void log(const std::string& msg);

    static Ref<CSInterestitials> _Instance;
    AdRetry retry_;
    bool loading_ = false;  // a load is out, not answered yet

    std::shared_ptr<FullScreenAd> interstitial;
    std::int32_t currrentInterID = 1;
    AdRequest Interrequest;
    std::int32_t adCounter = 0;
};

}  // namespace yt
