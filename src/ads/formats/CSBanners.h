// CSBanners: the standard banner (at the caller's size or the adaptive size)
// and the large banner (medium rectangle), each one banner view of the
// advertising service. Showing replaces the earlier view, hiding destroys it;
// failed loads fall back through the tiers. Reached through the facade.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/services/AdTypes.h"
#include "platform/services/BannerView.h"

namespace yt {

class CSBanners final : public Component {
public:
    bool bannerCalledBeforeInit = false;
    AdSize CurrentSimpleBannerSize = AdSize::banner();
    AdPosition CurrentSimpleBannerPosition = AdPosition::Top;
    AdPosition CurrentBigBannerPosition = AdPosition::BottomLeft;
    bool isBannerAdaptive = true;           // remote "SDKisBannerAdaptive"
    bool bannerBeingShown = false;
    bool BigbannerBeingShown = false;
    bool CurrentBannerTypeIsAdaptive = false;

    // The recorded component; its scene object survives scene loads.
    static CSBanners* Instance();

    void awake() override;

    void ShowBanner(const AdSize& adSize, AdPosition bannerPosition, bool overRideFirebaseSize);
    void hideBanner();
    void showBigBanner(AdPosition bigBannerPosition);
    void hideBigBanner();

    // For inspection (tests, the desktop front end).
    std::shared_ptr<BannerView> bannerView() const { return SimplebannerView; }
    std::shared_ptr<BannerView> bigBannerView() const { return BigBannerView; }
    std::int32_t bannerTier() const { return currentBannerID; }
    std::int32_t bigBannerTier() const { return currentBigBannerID; }

    static void describe(TypeBuilder<CSBanners>& t);

private:
    void SimpleHandleOnAdLoaded();
    void SimpleHandleOnAdFailedToLoad(const AdError& args);
    void SimpleHandleOnAdOpened();
    void SimpleHandleOnAdClosed();
    void BigHandleOnAdLoaded();
    void BigHandleOnAdFailedToLoad(const AdError& args);
    void BigHandleOnAdOpened();
    void BigHandleOnAdClosed();
    void connect(BannerView& view, bool big);
    void disconnect(BannerView& view, bool big);
    void log(const std::string& msg);

    static Ref<CSBanners> _Instance;

    std::shared_ptr<BannerView> SimplebannerView;
    std::shared_ptr<BannerView> BigBannerView;
    std::int32_t currentBannerID = 1;
    std::int32_t currentBigBannerID = 1;
    bool bannerHideCallSent = false;
    bool bigBannerHideCallSent = false;
    AdRequest SimpleBannerRequest;
    AdRequest BigBannerRequest;
    int simpleHandlers_[4] = {0, 0, 0, 0};
    int bigHandlers_[4] = {0, 0, 0, 0};
};

}  // namespace yt
