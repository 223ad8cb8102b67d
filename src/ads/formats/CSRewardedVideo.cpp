/*
 * Turns the ad service's events for a rewarded ad into flags that update() acts on. A load asks
 * for one identifier, picked with a tier counter that starts at 1. onLoaded() either takes the ad
 * and connects its event handlers, or hands the failure to AdTier and plans a later try if that
 * did not retry. A show stores the caller's callbacks, and onReward(), onClosed() and
 * onFailedToShow() leave the outcome in flags. update() then runs the matching callback, so the
 * caller's code is not called from inside an ad event.
 */
#include "ads/formats/CSRewardedVideo.h"

#include <fmt/format.h>

#include "ads/core/CSUtility.h"
#include "ads/core/Singleton.h"
#include "ads/formats/AdTier.h"
#include "platform/core/Callback.h"
#include "platform/services/AdService.h"

namespace yt {

Ref<CSRewardedVideo> CSRewardedVideo::_Instance;

namespace {
// The texts and switches AdTier::onLoadFailed() gets for this format. Designated initializers must
// follow the order in which AdTier::Table declares its fields, so reordering them there breaks
// this.
const AdTier::Table kRewardedTier{.failure = "HandleRewardedAdFailedToLoad event received with message: ",
                                  .failureBare = "HandleRewardedAdFailedToLoad event received",
                                  .start = "Starting Tripple Ads Configuration.",
                                  .retry = "Loading RewardedVideoAd No.",
                                  .stop = "Tried 3 RewardedAds, None Available.",
                                  .stopMore = nullptr,
                                  .stopEvent = "SDK_3_RewardedVideoFailtoLoad",
                                  .notEnabled = "Tripple Ads Not Enabled. Discontinuing RewardedAds",
                                  .singleTierEvent = "SDK_RewardedVideoFailedtoLoad",
                                  .retryLineFirst = false,
                                  .resetWhenNotEnabled = false};
}  // namespace

CSRewardedVideo* CSRewardedVideo::Instance() { return recordSingleton(_Instance, false); }

// Called for its effect on _Instance; the returned pointer is not needed.
void CSRewardedVideo::awake() { Instance(); }

void CSRewardedVideo::log(const std::string& msg) {
    // Without a facade the message is dropped.
    if (CSUtility* f = CSUtility::Instance()) f->log(msg);
}

void CSRewardedVideo::loadRewardedVideoAds() {
    CSUtility* facade = CSUtility::Instance();
    if (!facade) return;
    // The ad held so far is given up before the new request, so callers must not rely on it once a
    // load has begun.
    if (rewardedVideoAd) rewardedVideoAd->destroy();
    currentRewardVideoAdID = AdTier::choose(currentRewardedAdID, facade->UseTrippleIDs, facade->RewardedVideoIdHigh,
                                            facade->RewardedVideoIdMed, facade->RewardedVideoIdLow);
    RewardedAdRequest = facade->newAdRequest();
    // Set before the request goes out, so that an answer arriving during the call can clear it in
    // onLoaded() and it stays cleared.
    loading_ = true;
    Ref<CSRewardedVideo> self(this);
    AdService::of(engine()).loadRewarded(currentRewardVideoAdID, RewardedAdRequest,
                                         [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                             // The answer may come much later; it is ignored if
                                             // the reference no longer leads to a component.
                                             if (CSRewardedVideo* c = self.get()) c->onLoaded(std::move(ad), error);
                                         });
}

void CSRewardedVideo::onLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error) {
    CSUtility* facade = CSUtility::Instance();
    // Cleared before the failure branch, because the retry passed to AdTier calls
    // loadRewardedVideoAds(), which sets it again. Clearing it afterwards would hide the load that
    // is then out.
    loading_ = false;
    // An answer with neither an error nor an ad counts as a failure too, one without a message.
    if (error || !ad) {
        const auto outcome = AdTier::onLoadFailed(currentRewardedAdID, facade && facade->UseTrippleIDs, kRewardedTier,
                                                  error ? std::optional<std::string>(error->message) : std::nullopt,
                                                  [this] { loadRewardedVideoAds(); });
        // Every identifier failed: try again later rather than never in this run.
        if (outcome != AdTier::Outcome::Retried)
            retry_.schedule(*this, [this] {
                // Another load may have begun while this try was waiting, for example from a show
                // request that found no ad; a second one would then be needless.
                if (!loading_) loadRewardedVideoAds();
            });
        return;
    }
    // Tells the retry helper that a load succeeded.
    retry_.loaded();
    rewardedVideoAd = std::move(ad);
    log("HandleRewardedVideoAdLoaded event received");
    // The handlers belong to this one ad object, so each newly loaded ad needs them connected
    // again.
    rewardedVideoAd->opened.connect(bindMethod(this, &CSRewardedVideo::onOpened));
    rewardedVideoAd->closed.connect(bindMethod(this, &CSRewardedVideo::onClosed));
    rewardedVideoAd->impressionRecorded.connect(bindMethod(this, &CSRewardedVideo::onImpression));
    rewardedVideoAd->clicked.connect(bindMethod(this, &CSRewardedVideo::onClicked));
    rewardedVideoAd->failedToShow.connect(bindMethod(this, &CSRewardedVideo::onFailedToShow));
    rewardedVideoAd->paid.connect(bindMethod(this, &CSRewardedVideo::onPaid));
}

// Checks in turn that the SDK is ready, an ad is held, the screen is free and the ad can still be
// shown. A refusal after the first check leaves the failure callback for update() instead of
// calling it here.
void CSRewardedVideo::showRewardedVideoAds(std::function<void()> rewardedAdCompleted,
                                           std::function<void()> rewardedFailedCallback) {
    CSUtility* facade = CSUtility::Instance();
    if (!facade || !facade->AdsSDKInitialized) {
        log("SDK is not Initialized. Make sure you have called init function.");
        return;
    }
    if (!rewardedVideoAd) {
        log("Rewarded Ad is Null or SDK Not Initialized, Returning.");
        // Nothing loaded: the caller hears so, and a load starts for the next request.
        if (rewardedFailedCallback) {
            mrewardedFailedCallback = std::move(rewardedFailedCallback);
            rewardedVideoAdHasFailed = true;
        }
        // A load already out will fill the gap; asking again would only double the request.
        if (!loading_) loadRewardedVideoAds();
        return;
    }
    if (facade->isFullScreenAdOnScreen()) {
        // The caller hears of it as of any video that could not be shown.
        log("Cannot Show Rewarded Video, another full-screen Ad is on screen.");
        if (rewardedFailedCallback) {
            mrewardedFailedCallback = std::move(rewardedFailedCallback);
            rewardedVideoAdHasFailed = true;
        }
        return;
    }
    if (!rewardedVideoAd->canShow()) {
        if (rewardedFailedCallback) {
            mrewardedFailedCallback = std::move(rewardedFailedCallback);
            rewardedVideoAdHasFailed = true;
        }
        // The held ad can no longer be shown, so it is replaced; loadRewardedVideoAds() destroys
        // it first.
        loadRewardedVideoAds();
        return;
    }
    // A reward left over from a show without a completion callback must not
    // pay for this one.
    rewardedVideoAdisCompleted = false;
    // Paired with fullScreenShowOver(), which onClosed() or onFailedToShow() calls when the show
    // ends.
    facade->fullScreenShowAsked(AdFormat::Rewarded);
    // Kept for a failure to show, which the caller hears of too.
    mrewardedFailedCallback = std::move(rewardedFailedCallback);
    rewardedVideoAd->show(bindMethod(this, &CSRewardedVideo::onReward));
    rewardedVideoAdCallbackAction = std::move(rewardedAdCompleted);
}

// The reward is only noted here. It is paid in update() once the ad has closed as well.
void CSRewardedVideo::onReward(const AdReward&) { rewardedVideoAdisCompleted = true; }

void CSRewardedVideo::onOpened() {
    log("HandleRewardedAdOpening event received");
    if (CSUtility* f = CSUtility::Instance()) {
        f->stampLastAdShownTime();
        f->AdShowingAtTheMoment = true;
        f->logSimpleEvent("RewardedVideoShown");
    }
}

// Ends a show that reached the screen: back to the first tier, next ad requested, facade told, and
// the close flagged for update().
void CSRewardedVideo::onClosed() {
    log("HandleRewardedVideoAdClosed event received");
    CSUtility* f = CSUtility::Instance();
    if (f) f->stampLastAdShownTime();
    // Must come before the load, which picks its identifier by this counter: if the last ad came
    // at tier 3, the next request starts at 1 again.
    currentRewardedAdID = 1;
    loadRewardedVideoAds();
    if (f) {
        f->AdShowingAtTheMoment = false;
        f->fullScreenShowOver();
    }
    mrewardedFailedCallback = nullptr;  // it was shown
    rewardedVideoAdClosed = true;
}

void CSRewardedVideo::onImpression() { log("HandleRewardedVideoAdImpressionRecorded event received"); }

void CSRewardedVideo::onClicked() {
    log("HandleRewardedVideoAdClicked event received");
    if (CSUtility* f = CSUtility::Instance()) f->logSimpleEvent("RewardedVideoClicked");
}

// The close flag is not set here, so update() goes to its failure branch and the completion
// callback is not run.
void CSRewardedVideo::onFailedToShow(const AdError& error) {
    log("HandleRewardedAdFailedToShow event received with message: " + error.message);
    if (CSUtility* f = CSUtility::Instance()) f->fullScreenShowOver();
    // The caller hears that no video came; the used ad is replaced.
    if (mrewardedFailedCallback) rewardedVideoAdHasFailed = true;
    if (!loading_) loadRewardedVideoAds();
}

// The value is logged in micros, millionths of a currency unit: 1250000 stands for 1.25.
void CSRewardedVideo::onPaid(const AdValue& value) {
    log(fmt::format("{0} (currency: {1}, value: {2}", "HandleRewardedAdPaid event received", value.currencyCode,
                    value.valueMicros));
}

// Delivers at most one outcome per call, a close before a failure. Reward then close gives
// completed and closed both true, so the completion callback runs once; a close without a reward
// only logs.
void CSRewardedVideo::update() {
    if (rewardedVideoAdClosed) {
        if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
            rewardedVideoAdisCompleted = false;
            rewardedVideoAdClosed = false;
            // The callback is moved out and the member emptied before the call, so a callback that
            // asks for another show can store new callbacks without having them wiped on return.
            std::function<void()> callback = std::move(rewardedVideoAdCallbackAction);
            rewardedVideoAdCallbackAction = nullptr;
            callback();
        } else {
            rewardedVideoAdClosed = false;
            log("Rewarded Video Ad is not completed or callback is Null.");
        }
        return;
    }
    if (rewardedVideoAdHasFailed) {
        rewardedVideoAdHasFailed = false;
        // Same order as above: flag and member are cleared first, so a new failure noted during
        // the callback is kept for the next update.
        std::function<void()> callback = std::move(mrewardedFailedCallback);
        mrewardedFailedCallback = nullptr;
        if (callback) callback();
    }
}

void CSRewardedVideo::describe(TypeBuilder<CSRewardedVideo>& t) {
    // Its hand-over work serves the ad on screen, behind which the game stands still.
    t.runsInBackground();
    // The quoted names are separate from the C++ members: renaming a member leaves the registered
    // name as it is.
    t.field("currentRewardedAdID", &CSRewardedVideo::currentRewardedAdID)
        .field("rewardedVideoAdisCompleted", &CSRewardedVideo::rewardedVideoAdisCompleted)
        .operation("loadRewardedVideoAds", &CSRewardedVideo::loadRewardedVideoAds);
}

}  // namespace yt
