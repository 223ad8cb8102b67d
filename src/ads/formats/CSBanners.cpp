/*
 * Keeps at most one view for the standard banner and one for the large banner, with separate tier
 * indexes, flags and handler ids. A show call stores what was asked, drops the earlier view, picks
 * an identifier by tier, creates a view, connects the handlers and loads. A failed load comes back
 * through the handlers to AdTier, which may call the show method again with the stored values. A
 * hide call destroys the view and puts the tier back to the first; its flag lets a load answered
 * after the hide be undone.
 */
#include "ads/formats/CSBanners.h"

#include "ads/core/CSUtility.h"
#include "ads/core/Singleton.h"
#include "ads/formats/AdTier.h"
#include "platform/core/Callback.h"
#include "platform/services/AdService.h"
#include "platform/text/EngineText.h"

namespace yt {

Ref<CSBanners> CSBanners::_Instance;

namespace {
const AdTier::Table kBannerTier{.failure = "BannerHandleFailedToReceiveAd event received with message: ",
                                .failureBare = nullptr,
                                .start = "Starting Tripple Ads Configuration.    ",
                                .retry = "Showing Banner No.",
                                .stop = "Tried 3 Banners, None Available.",
                                .stopMore = nullptr,
                                .stopEvent = "SDK_3_BannerFailtoLoad",
                                .notEnabled = "Tripple Ads Not Enabled. Discontinuing Banner Ads",
                                .singleTierEvent = "SDK_BannerFailedtoLoad",
                                .retryLineFirst = false,
                                .resetWhenNotEnabled = false};
// Kept apart from the standard banner's table so that log lines and events tell which of the two
// failed. In both, resetWhenNotEnabled is false, so outside triple mode the index stays at the 3
// that choose gave it.
const AdTier::Table kBigBannerTier{.failure = "BigBannerHandleFailedToReceiveAd event received with message: ",
                                   .failureBare = nullptr,
                                   .start = "Starting Tripple Ads Configuration.    ",
                                   .retry = "Showing BigBanner No.",
                                   .stop = "Tried 3 BigBanners, None Available.",
                                   .stopMore = nullptr,
                                   .stopEvent = "SDK_3_B_BanerFailtoLoad",
                                   .notEnabled = "Tripple Ads Not Enabled. Discontinuing BigBanner Ads",
                                   .singleTierEvent = "BigBanerFailedtoLoad",
                                   .retryLineFirst = false,
                                   .resetWhenNotEnabled = false};
}  // namespace

CSBanners* CSBanners::Instance() { return recordSingleton(_Instance, true); }

// Records early instead of at the first use. The lookup takes the first component found, which
// need not be this one when the scene holds a copy.
void CSBanners::awake() { Instance(); }

void CSBanners::log(const std::string& msg) {
    // Without a facade the line is dropped.
    if (CSUtility* f = CSUtility::Instance()) f->log(msg);
}

void CSBanners::connect(BannerView& view, bool big) {
    // The two banners keep their ids in separate arrays, so replacing one view leaves the other's
    // handlers connected. The slot order here, loaded, failed, opened, closed, must match the
    // order in disconnect.
    int* ids = big ? bigHandlers_ : simpleHandlers_;
    ids[0] = view.loaded.connect(bindMethod(this, big ? &CSBanners::BigHandleOnAdLoaded : &CSBanners::SimpleHandleOnAdLoaded));
    ids[1] = view.loadFailed.connect(bindMethod(
        this, big ? &CSBanners::BigHandleOnAdFailedToLoad : &CSBanners::SimpleHandleOnAdFailedToLoad));
    ids[2] = view.opened.connect(bindMethod(this, big ? &CSBanners::BigHandleOnAdOpened : &CSBanners::SimpleHandleOnAdOpened));
    ids[3] = view.closed.connect(bindMethod(this, big ? &CSBanners::BigHandleOnAdClosed : &CSBanners::SimpleHandleOnAdClosed));
}

// Needs the same `big` value the view was connected with. It must run before connect is called for
// a new view, because connect overwrites the ids.
void CSBanners::disconnect(BannerView& view, bool big) {
    int* ids = big ? bigHandlers_ : simpleHandlers_;
    view.loaded.disconnect(ids[0]);
    view.loadFailed.disconnect(ids[1]);
    view.opened.disconnect(ids[2]);
    view.closed.disconnect(ids[3]);
}

void CSBanners::ShowBanner(const AdSize& adSize, AdPosition bannerPosition, bool overRideFirebaseSize) {
    CSUtility* facade = CSUtility::Instance();
    // Cleared before the checks: a flag left by an earlier hide would make SimpleHandleOnAdLoaded
    // destroy the banner now being asked for.
    bannerHideCallSent = false;
    log("Banner Size is Adaptive:" + EngineText::boolean(isBannerAdaptive) +
        " Unless it is Overridden: Override Value is " + EngineText::boolean(overRideFirebaseSize));
    if (!facade || !facade->AdsSDKInitialized) {
        bannerCalledBeforeInit = true;
        log("SDK is not Initialized. Make sure you have called init funtion.");
        return;
    }
    // On a retry adSize refers to CurrentSimpleBannerSize itself, so it must not be read once the
    // adaptive size has been written below.
    CurrentSimpleBannerSize = adSize;
    bannerBeingShown = true;
    CurrentSimpleBannerPosition = bannerPosition;
    // Size, position and bannerBeingShown are stored before this test, so they describe the banner
    // that was asked for even when a cross-promotion keeps it from being created.
    if (facade->CPisBeingShown) {
        log("CP Being shown cannot show Banner.");
        return;
    }
    AdService& service = AdService::of(engine());
    // The adaptive size replaces the caller's only when the caller does not override it: with
    // isBannerAdaptive true and the override true, the given size is used.
    if (isBannerAdaptive && !overRideFirebaseSize) {
        CurrentSimpleBannerSize = service.adaptiveBannerSize();
        log("Showing Adaptive Banner");
    } else {
        log("Showing Custom Size Banner");
    }
    // The handlers go first, so that late events of the old view cannot change the tier or hide
    // its successor.
    if (SimplebannerView) {
        disconnect(*SimplebannerView, false);
        SimplebannerView->destroy();
    }
    // May change currentBannerID as well as read it. In triple mode an index of 2 takes Med and
    // stays 2; outside it an index of 1 becomes 3.
    const std::string& id = AdTier::choose(currentBannerID, facade->UseTrippleIDs, facade->SimpleBannerIdHigh,
                                           facade->SimpleBannerIdMed, facade->SimpleBannerIdLow);
    SimplebannerView = service.createBannerView(id, CurrentSimpleBannerSize, CurrentSimpleBannerPosition);
    SimpleBannerRequest = facade->newAdRequest();
    // Connected before the load starts, so an answer given during the load call is still heard.
    connect(*SimplebannerView, false);
    SimplebannerView->load(SimpleBannerRequest);
}

void CSBanners::hideBanner() {
    bannerHideCallSent = true;
    bannerBeingShown = false;
    // The flags above are set even when there is no view; the tier is put back only when a view
    // was destroyed.
    if (!SimplebannerView) return;
    SimplebannerView->destroy();
    // The next show starts at High again, even if this banner had fallen back to Low.
    currentBannerID = 1;
    SimplebannerView.reset();
    log("Hiding BannerAds");
}

void CSBanners::showBigBanner(AdPosition bigBannerPosition) {
    CSUtility* facade = CSUtility::Instance();
    bigBannerHideCallSent = false;
    // Stored before the initialization test, unlike the standard banner's position. The size needs
    // no storing, since the large banner is a medium rectangle on each call.
    CurrentBigBannerPosition = bigBannerPosition;
    if (!facade || !facade->AdsSDKInitialized) {
        log("SDK is not Initialized. Make sure you have called init function.");
        return;
    }
    BigbannerBeingShown = true;
    if (facade->CPisBeingShown) {
        log("CP Being shown cannot show BigBanner.");
        return;
    }
    // Same order as in ShowBanner: disconnect with the old ids, destroy, and only then connect the
    // new view.
    if (BigBannerView) {
        disconnect(*BigBannerView, true);
        BigBannerView->destroy();
    }
    const std::string& id = AdTier::choose(currentBigBannerID, facade->UseTrippleIDs, facade->BigBannerIdHigh,
                                           facade->BigBannerIdMed, facade->BigBannerIdLow);
    BigBannerView = AdService::of(engine()).createBannerView(id, AdSize::mediumRectangle(), CurrentBigBannerPosition);
    BigBannerRequest = facade->newAdRequest();
    connect(*BigBannerView, true);
    BigBannerView->load(BigBannerRequest);
}

void CSBanners::hideBigBanner() {
    bigBannerHideCallSent = true;
    BigbannerBeingShown = false;
    if (!BigBannerView) return;
    BigBannerView->destroy();
    currentBigBannerID = 1;
    BigBannerView.reset();
    log("Hiding BigBannerAds: ");
}

void CSBanners::SimpleHandleOnAdLoaded() {
    log("BannerHandleAdLoaded event received");
    // The banner was hidden while its load was under way, so it is taken down now. hideBanner
    // raises the flag again, which is why it is cleared after the call and not before.
    if (bannerHideCallSent) {
        hideBanner();
        bannerHideCallSent = false;
    }
}

void CSBanners::SimpleHandleOnAdFailedToLoad(const AdError& args) {
    CSUtility* facade = CSUtility::Instance();
    // With triple mode on, a failure at index 1 raises it to 2, and ShowBanner then asks for Med
    // at the stored position. The outcome is not used: once the tiers are used up, no later retry
    // is scheduled here, and another load needs a new show call.
    AdTier::onLoadFailed(currentBannerID, facade && facade->UseTrippleIDs, kBannerTier, args.message,
                         [this] { ShowBanner(CurrentSimpleBannerSize, CurrentSimpleBannerPosition, false); });
}

void CSBanners::SimpleHandleOnAdOpened() { log("BannerHandleAdOpened event received"); }
void CSBanners::SimpleHandleOnAdClosed() { log("BannerHandleAdClosed event received"); }

void CSBanners::BigHandleOnAdLoaded() {
    log("BigBannerHandleAdLoaded event received");
    // Same rule as for the standard banner: hideBigBanner sets the flag, so clearing it has to
    // come last.
    if (bigBannerHideCallSent) {
        hideBigBanner();
        bigBannerHideCallSent = false;
    }
}

void CSBanners::BigHandleOnAdFailedToLoad(const AdError& args) {
    CSUtility* facade = CSUtility::Instance();
    // Only the position is passed on, and only the large banner's index moves; the standard banner
    // can be at another tier at the same time.
    AdTier::onLoadFailed(currentBigBannerID, facade && facade->UseTrippleIDs, kBigBannerTier, args.message,
                         [this] { showBigBanner(CurrentBigBannerPosition); });
}

void CSBanners::BigHandleOnAdOpened() { log("BigBannerHandleAdOpened event received"); }
void CSBanners::BigHandleOnAdClosed() { log("BannerHandleAdClosed event received"); }

void CSBanners::describe(TypeBuilder<CSBanners>& t) {
    // The operations without parameters are registered; the show methods, the banner size and the
    // tier indexes are not.
    t.field("bannerCalledBeforeInit", &CSBanners::bannerCalledBeforeInit)
        .field("isBannerAdaptive", &CSBanners::isBannerAdaptive)
        .field("bannerBeingShown", &CSBanners::bannerBeingShown)
        .field("BigbannerBeingShown", &CSBanners::BigbannerBeingShown)
        .field("CurrentBannerTypeIsAdaptive", &CSBanners::CurrentBannerTypeIsAdaptive)
        .enumField("CurrentSimpleBannerPosition", &CSBanners::CurrentSimpleBannerPosition, adPositionNames())
        .enumField("CurrentBigBannerPosition", &CSBanners::CurrentBigBannerPosition, adPositionNames())
        .operation("hideBanner", &CSBanners::hideBanner)
        .operation("hideBigBanner", &CSBanners::hideBigBanner);
}

}  // namespace yt
