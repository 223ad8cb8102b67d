/*
 * Keeps one rewarded interstitial ad loaded, shows it on request and reports the result through
 * callbacks. A load picks an identifier by tier, and its answer either stores the ad with its
 * event handlers or moves on to a retry. The ad's events do little more than set flags; update()
 * later turns those flags into the caller's callbacks, so caller code never runs inside an ad
 * event. The facade is told when a show is asked for and when it is over, which lets other
 * full-screen formats stay out of the way.
 */
#include "ads/formats/CSRewardedInterestitial.h"

#include "ads/core/CSUtility.h"
#include "ads/core/Singleton.h"
#include "ads/formats/AdTier.h"
#include "platform/core/Callback.h"
#include "platform/services/AdService.h"

namespace yt {

Ref<CSRewardedInterestitial> CSRewardedInterestitial::_Instance;

namespace {
// Log texts and switches that AdTier::onLoadFailed uses for this format. Unlike the app-open
// table, resetWhenNotEnabled is set and retryLineFirst is not.
const AdTier::Table kRewardedInterTier{.failure = "Error in Loading adLoadCallback: ",
                                       .failureBare = nullptr,
                                       .start = nullptr,
                                       .retry = "Showing RewardedInter No.",
                                       .stop = "Tried 3 RewardedInters, None Available.",
                                       .stopMore = nullptr,
                                       .stopEvent = nullptr,
                                       .notEnabled = "Halting Tripple Rewarded Inters: Its disabled.",
                                       .singleTierEvent = nullptr,
                                       .retryLineFirst = false,
                                       .resetWhenNotEnabled = true};
}  // namespace

CSRewardedInterestitial* CSRewardedInterestitial::Instance() { return recordSingleton(_Instance, false); }

void CSRewardedInterestitial::awake() { Instance(); }

void CSRewardedInterestitial::log(const std::string& msg) {
    if (CSUtility* f = CSUtility::Instance()) f->log(msg);
}

void CSRewardedInterestitial::loadRewardedInterestitial() {
    CSUtility* facade = CSUtility::Instance();
    if (!facade) return;
    RewardedInterRequest = facade->newAdRequest();
    // The tier counter read here is the one adLoadCallback passes to AdTier::onLoadFailed, so a
    // reload after a failure can pick a different identifier.
    const std::string id =
        AdTier::choose(currentRewardedInterID, facade->UseTrippleIDs, facade->RewardedInterestitialIdHigh,
                       facade->RewardedInterestitialIdMed, facade->RewardedInterestitialIdLow);
    // Stays true until adLoadCallback runs. The delayed retry, the show path and the
    // failed-to-present handler check it so as not to start a second load beside this one.
    loading_ = true;
    Ref<CSRewardedInterestitial> self(this);
    AdService::of(engine()).loadRewardedInterstitial(
        id, RewardedInterRequest, [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            // The answer comes later, so the component is looked up again through the Ref and the
            // answer is dropped if it is gone.
            if (CSRewardedInterestitial* c = self.get()) c->adLoadCallback(std::move(ad), error);
        });
}

void CSRewardedInterestitial::adLoadCallback(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error) {
    CSUtility* facade = CSUtility::Instance();
    // Cleared before the failure branch because the retry passed to onLoadFailed calls
    // loadRewardedInterestitial, which sets it again; clearing it afterwards could wipe out the
    // mark of the new load.
    loading_ = false;
    if (error || !ad) {
        const auto outcome =
            AdTier::onLoadFailed(currentRewardedInterID, facade && facade->UseTrippleIDs, kRewardedInterTier,
                                 error ? error->message : std::string(), [this] { loadRewardedInterestitial(); });
        // Every identifier failed: try again later rather than never in this run.
        if (outcome != AdTier::Outcome::Retried)
            retry_.schedule(*this, [this] {
                // By the time the delayed retry fires, a show request that found no ad may already
                // have started a load.
                if (!loading_) loadRewardedInterestitial();
            });
        return;
    }
    retry_.loaded();
    rewardedInterstitialAd = std::move(ad);
    // Handlers are connected once per loaded ad, here and not at show time, so repeated show
    // requests cannot register them twice.
    rewardedInterstitialAd->failedToShow.connect(
        bindMethod(this, &CSRewardedInterestitial::RewardedInterHandleAdFailedToPresent));
    rewardedInterstitialAd->opened.connect(bindMethod(this, &CSRewardedInterestitial::RewardedInterHandleAdDidPresent));
    rewardedInterstitialAd->closed.connect(bindMethod(this, &CSRewardedInterestitial::RewardedInterHandleAdDidDismiss));
    rewardedInterstitialAd->paid.connect(bindMethod(this, &CSRewardedInterestitial::RewardedInterHandlePaidEvent));
    rewardedInterstitialAd->clicked.connect(bindMethod(this, &CSRewardedInterestitial::onAdClicked));
}

void CSRewardedInterestitial::showRewardedIntertitial(std::function<void()> rewardedInterestitalCompleted,
                                                      std::function<void()> rewardedInterestitalNotCompleted,
                                                      std::function<void()> rewardedInterFailedCallback) {
    CSUtility* facade = CSUtility::Instance();
    // On this path none of the three callbacks is stored or run.
    if (!facade || !facade->AdsSDKInitialized) {
        log("SDK is not Initialized. Make sure you have called init funtion.");
        return;
    }
    if (facade->EnableRewardedInterestitial && facade->isFullScreenAdOnScreen()) {
        log("Calling Rewarded Intertitial.");
        // The callbacks stored stay those of the show under way (this format's
        // own, perhaps): a refused request must not be paid by its reward.
        log("Cannot Show Rewarded Intertitial, another full-screen Ad is on screen.");
        mrewardedInterFailedCallback = std::move(rewardedInterFailedCallback);
        AdFailedtoShow = true;
        return;
    }
    rewardedInterNotCompletedCallBack = std::move(rewardedInterestitalNotCompleted);
    rewardedInterCompletedCallBack = std::move(rewardedInterestitalCompleted);
    if (!facade->EnableRewardedInterestitial) {
        log("Rewarded Intertitial is disabled or SDK not Initiailized. Returning.");
        return;
    }
    log("Calling Rewarded Intertitial.");
    // A used ad (shown once, or kept from before a failed reload) is no ad to
    // hand to the service: it would only fail, and nothing would reload it.
    if (rewardedInterstitialAd && rewardedInterstitialAd->canShow()) {
        // A reward left over from a close without a completed callback must
        // not pay for this show.
        rewardedInterAdCompleted = false;
        // Opens the pending show before the service is called; the failure and dismiss handlers
        // each end it with fullScreenShowOver.
        facade->fullScreenShowAsked(AdFormat::RewardedInterstitial);
        // Kept for a failure to show, which the caller hears of too.
        mrewardedInterFailedCallback = std::move(rewardedInterFailedCallback);
        rewardedInterstitialAd->show(bindMethod(this, &CSRewardedInterestitial::onReward));
        return;
    }
    mrewardedInterFailedCallback = std::move(rewardedInterFailedCallback);
    AdFailedtoShow = true;
    log("rewardedInterstitialAd is Null");
    // Nothing showable is held, so the search starts again from tier 1, unless a load is already
    // out.
    currentRewardedInterID = 1;
    if (!loading_) loadRewardedInterestitial();
}

// Only notes the reward. The completed callback waits until update() handles the close, so the
// flag has to be set by then.
void CSRewardedInterestitial::onReward(const AdReward&) { rewardedInterAdCompleted = true; }

void CSRewardedInterestitial::RewardedInterHandleAdFailedToPresent(const AdError& args) {
    log("Rewarded interstitial ad has failed to present. " + args.message);
    if (CSUtility* f = CSUtility::Instance()) f->fullScreenShowOver();
    // The caller hears that nothing was shown; the used ad is replaced.
    if (mrewardedInterFailedCallback) AdFailedtoShow = true;
    currentRewardedInterID = 1;
    if (!loading_) loadRewardedInterestitial();
}

void CSRewardedInterestitial::RewardedInterHandleAdDidPresent() {
    log("Rewarded interstitial ad has presented.");
    if (CSUtility* f = CSUtility::Instance()) {
        f->stampLastAdShownTime();
        // Also read by the app-open format, which does not show while this is true.
        f->AdShowingAtTheMoment = true;
        f->logSimpleEvent("RewardedInterShown");
    }
}

void CSRewardedInterestitial::RewardedInterHandleAdDidDismiss() {
    log("Rewarded interstitial ad has dismissed presentation.");
    // Reset before the load below, which reads it to choose the identifier.
    currentRewardedInterID = 1;
    CSUtility* f = CSUtility::Instance();
    if (f) f->stampLastAdShownTime();
    loadRewardedInterestitial();
    if (f) {
        f->AdShowingAtTheMoment = false;
        f->fullScreenShowOver();
    }
    mrewardedInterFailedCallback = nullptr;  // it was shown
    rewardedInterAdClosed = true;
}

void CSRewardedInterestitial::RewardedInterHandlePaidEvent(const AdValue&) {
    log("Rewarded interstitial ad has received a paid event.");
}

void CSRewardedInterestitial::onAdClicked() {
    if (CSUtility* f = CSUtility::Instance()) f->logSimpleEvent("RewardedInterClicked");
}

void CSRewardedInterestitial::update() {
    if (rewardedInterAdClosed) {
        rewardedInterAdClosed = false;
        if (rewardedInterAdCompleted) {
            if (rewardedInterCompletedCallBack) {
                // The callback is moved out and the member emptied before the call, because the
                // callback may ask for another show, which stores new callbacks; clearing
                // afterwards would erase those.
                std::function<void()> cb = std::move(rewardedInterCompletedCallBack);
                rewardedInterCompletedCallBack = nullptr;
                rewardedInterAdCompleted = false;
                cb();
            } else {
                // With no completed callback the reward flag stays set here; the next show that
                // goes ahead clears it.
                log("Rewarded Inter Ad is not completed or callback is Null.");
            }
        } else if (rewardedInterNotCompletedCallBack) {
            std::function<void()> cb = std::move(rewardedInterNotCompletedCallBack);
            rewardedInterNotCompletedCallBack = nullptr;
            cb();
        } else {
            log("Rewarded Inter Ad is not completed or callback is Null.");
        }
    }
    // Handled after the close, so a completed callback that asks for a new show and finds no
    // showable ad gets its failure callback in this same pass. The flag drops before the call, so
    // a refusal raised inside the failure callback is kept for the next frame.
    if (AdFailedtoShow) {
        AdFailedtoShow = false;
        std::function<void()> cb = std::move(mrewardedInterFailedCallback);
        mrewardedInterFailedCallback = nullptr;
        if (cb) cb();
    }
}

void CSRewardedInterestitial::describe(TypeBuilder<CSRewardedInterestitial>& t) {
    // Its hand-over work serves the ad on screen, behind which the game stands still.
    t.runsInBackground();
    t.field("currentRewardedInterID", &CSRewardedInterestitial::currentRewardedInterID)
        .operation("loadRewardedInterestitial", &CSRewardedInterestitial::loadRewardedInterestitial);
}

}  // namespace yt
