/*
 * Holds one interstitial and decides whether a show call presents it, a cross-promotion or
 * nothing. Loading asks for the tier in currrentInterID; a failure moves down the tiers through
 * AdTier, and when that ends without a new load, AdRetry starts one later. ShowInterestitial
 * passes the facade's initialization, time and on-screen checks before it uses the held ad. The
 * ad's events keep the facade's flags in step, and closing loads the next ad and raises a flag on
 * which update runs the caller's callback.
 */
#include "ads/formats/CSInterestitials.h"

#include <fmt/format.h>

#include "ads/core/CSUtility.h"
#include "ads/core/Singleton.h"
#include "ads/formats/AdTier.h"
#include "platform/core/Callback.h"
#include "platform/services/AdService.h"

namespace yt {

Ref<CSInterestitials> CSInterestitials::_Instance;

namespace {
const AdTier::Table kInterTier{.failure = "InterHandleFailedToReceiveAd event received with message: ",
                               .failureBare = "InterHandleFailedToReceiveAd event received",
                               .start = "Starting Tripple Ads Configuration.",
                               .retry = "Loading Inter No.",
                               .stop = "Tried 3 Inters, None Available.",
                               .stopMore = "Not Loading Inters Any More.",
                               .stopEvent = "SDK_3_InterFailtoLoad",
                               .notEnabled = "Tripple IDs not enabled. Cannot move Forward.",
                               .singleTierEvent = nullptr,
                               .retryLineFirst = false,
                               .resetWhenNotEnabled = false};
}  // namespace

// Unlike the banners, this does not mark the scene object to survive scene loads.
CSInterestitials* CSInterestitials::Instance() { return recordSingleton(_Instance, false); }

void CSInterestitials::awake() { Instance(); }

void CSInterestitials::log(const std::string& msg) {
    if (CSUtility* f = CSUtility::Instance()) f->log(msg);
}

void CSInterestitials::loadInterestitials() {
    CSUtility* facade = CSUtility::Instance();
    if (!facade) return;
    if (interstitial) interstitial->destroy();  // the handle stays until a later load succeeds
    const std::string id = AdTier::choose(currrentInterID, facade->UseTrippleIDs, facade->InterestitialIdHigh,
                                          facade->InterestitialIdMed, facade->InterestitialIdLow);
    Interrequest = facade->newAdRequest();
    // Set before the request: if the answer came during the call, setting it afterwards would
    // leave it true with no load under way, and the delayed retry would then skip its load.
    loading_ = true;
    // The answer can come after this component is gone, so the callback holds a Ref and does
    // nothing when it gives null.
    Ref<CSInterestitials> self(this);
    AdService::of(engine()).loadInterstitial(id, Interrequest,
                                             [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                                 if (CSInterestitials* c = self.get()) c->onLoaded(std::move(ad), error);
                                             });
}

void CSInterestitials::onLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error) {
    CSUtility* facade = CSUtility::Instance();
    const bool triple = facade && facade->UseTrippleIDs;
    // Cleared before the failure rule runs, because a fallback calls loadInterestitials, which
    // sets it again for the new request.
    loading_ = false;
    if (error || !ad) {
        // An answer with neither error nor ad passes no message, which selects the bare failure
        // line.
        const auto outcome = AdTier::onLoadFailed(currrentInterID, triple, kInterTier,
                                                  error ? std::optional<std::string>(error->message) : std::nullopt,
                                                  [this] { loadInterestitials(); });
        // Every identifier failed: try again later rather than never in this run.
        if (outcome != AdTier::Outcome::Retried)
            retry_.schedule(*this, [this] {
                // Another load, such as the one started by onClosed, may have begun during the
                // wait; a second one would destroy the held ad and ask twice.
                if (!loading_) loadInterestitials();
            });
        return;
    }
    // The next failure after this success waits 2 s again, however long the wait had grown.
    retry_.loaded();
    interstitial = std::move(ad);
    log("InterHandleAdLoaded event received");
    interstitial->opened.connect(bindMethod(this, &CSInterestitials::onOpened));
    interstitial->closed.connect(bindMethod(this, &CSInterestitials::onClosed));
    interstitial->impressionRecorded.connect(bindMethod(this, &CSInterestitials::onImpression));
    interstitial->clicked.connect(bindMethod(this, &CSInterestitials::onClicked));
    interstitial->failedToShow.connect(bindMethod(this, &CSInterestitials::onFailedToShow));
    interstitial->paid.connect(bindMethod(this, &CSInterestitials::onPaid));
}

bool CSInterestitials::ShowInterestitial(std::function<void()> InterestitialAdClosedEvent) {
    CSUtility* facade = CSUtility::Instance();
    // Stored before the checks, so it stays set even when this call returns false. An empty
    // function leaves an earlier callback in place.
    if (InterestitialAdClosedEvent) InterAdClosedCallBack = std::move(InterestitialAdClosedEvent);
    if (!facade || !facade->AdsSDKInitialized) {
        log("SDK is not Initialized. Make sure you have called init funtion.");
        return false;
    }
    if (!facade->canShowInterBecauseOfTimeCheck()) {
        log("Cannot Show Ads because of time.");
        return false;
    }
    // One full-screen ad at a time, whatever its format, from its show
    // request on: in the service's presentation time the held ad is already
    // used, and reloading then would destroy the ad about to open.
    if (facade->isFullScreenAdOnScreen()) {
        log("Cannot Show Ads, another full-screen Ad is on screen.");
        return false;
    }
    bool showHeld = false;
    // The flag works once. After a failed cross-promotion the held ad is tried directly, past the
    // turn count below, which could otherwise choose a cross-promotion again.
    if (facade->cpHasFailed) {
        facade->cpHasFailed = false;
        log("CP has Failed trying to show other Ad");
        if (interstitial && interstitial->canShow()) {
            showHeld = true;
        } else {
            log("Inter Ad Failed to Show.");
            // Set before the load, so the new request starts at High in triple mode.
            currrentInterID = 1;
            loadInterestitials();
            return false;
        }
    }
    if (!showHeld) {
        if (!interstitial) {
            log("InterAd is Null or No InterAd availebl at the moment.");
            return facade->internalShowCPAd();
        }
        // A count of 0 never gives the cross-promotion a turn.
        const std::int32_t every = facade->CrossPromoCount;
        // With a count of 3, three interstitials raise adCounter to 3; the next call finds 3 % 3
        // == 0, sets it to 0 and shows a cross-promotion. Testing for 0 first also avoids a
        // division by zero, and the adCounter >= 1 condition keeps the first call from being a
        // turn.
        const bool turn = every != 0 ? adCounter % every == 0 : adCounter == 0;
        if (facade->EnableCrossPromo && adCounter >= 1 && turn) {
            adCounter = 0;
            return facade->internalShowCPAd();
        }
        if (!interstitial->canShow()) {
            loadInterestitials();
            currrentInterID = 1;
            return facade->internalShowCPAd();
        }
    }
    // Announced before show, so the screen counts as taken while the ad is still opening. onClosed
    // and onFailedToShow end it with fullScreenShowOver.
    facade->fullScreenShowAsked(AdFormat::Interstitial);
    interstitial->show();
    // Counts show requests, not opened ads: a later onFailedToShow does not take it back.
    ++adCounter;
    return true;
}

void CSInterestitials::onOpened() {
    log("InterHandleAdOpening event received");
    if (CSUtility* f = CSUtility::Instance()) {
        f->stampLastAdShownTime();
        f->AdShowingAtTheMoment = true;
        f->logSimpleEvent("InterestitialShown");
    }
}

void CSInterestitials::onClosed() {
    log("InterHandleAdClosed event received");
    CSUtility* f = CSUtility::Instance();
    // Stamped at opening and again here, so the last shown time moves on to the moment the ad
    // closed.
    if (f) f->stampLastAdShownTime();
    // Reset before loading, so the next ad is sought from High even if this one came from a lower
    // tier.
    currrentInterID = 1;
    loadInterestitials();
    if (f) {
        f->AdShowingAtTheMoment = false;
        f->fullScreenShowOver();
    }
    // Only a flag is raised here; the callback runs from update, outside the service's close
    // event.
    if (InterAdClosedCallBack) CallInterAdClosedEvent = true;
}

void CSInterestitials::onImpression() { log("InterHandleAdRecorded event received"); }

void CSInterestitials::onClicked() {
    log("InterHandleAdClicked event received");
    if (CSUtility* f = CSUtility::Instance()) f->logSimpleEvent("InterestitialClicked");
}

void CSInterestitials::onFailedToShow(const AdError& error) {
    log("InterHandleAdFailedToShowAd event received with error: " + error.message);
    // Ends the show announced in ShowInterestitial. AdShowingAtTheMoment is left alone, as
    // onOpened is what sets it.
    if (CSUtility* f = CSUtility::Instance()) f->fullScreenShowOver();
}

void CSInterestitials::onPaid(const AdValue& value) {
    log(fmt::format("{0} (currency: {1}, value: {2}", "InterHandleAdOnAdPaid event received", value.currencyCode,
                    value.valueMicros));
}

void CSInterestitials::update() {
    if (!CallInterAdClosedEvent) return;
    log("Calling Inter Ad Closed Custom Event.");
    CallInterAdClosedEvent = false;
    // The flag is cleared and the callback taken out before it runs, so it may call
    // ShowInterestitial with a new callback without losing it. A moved-from function has no
    // guaranteed state, hence the explicit nullptr.
    std::function<void()> callback = std::move(InterAdClosedCallBack);
    InterAdClosedCallBack = nullptr;
    if (callback) callback();
}

void CSInterestitials::describe(TypeBuilder<CSInterestitials>& t) {
    // Its hand-over work serves the ad on screen, behind which the game stands still.
    t.runsInBackground();
    t.field("CallInterAdClosedEvent", &CSInterestitials::CallInterAdClosedEvent)
        .field("currrentInterID", &CSInterestitials::currrentInterID)
        .field("adCounter", &CSInterestitials::adCounter)
        .operation("loadInterestitials", &CSInterestitials::loadInterestitials);
}

}  // namespace yt
