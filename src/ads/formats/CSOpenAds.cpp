#include "ads/formats/CSOpenAds.h"

#include <fmt/format.h>

#include <chrono>

#include "ads/core/CSUtility.h"
#include "ads/core/Singleton.h"
#include "ads/formats/AdTier.h"
#include "ads/formats/CSBanners.h"
#include "platform/core/Callback.h"
#include "platform/services/AdService.h"
#include "platform/services/Screen.h"
#include "platform/text/EngineText.h"

namespace yt {

Ref<CSOpenAds> CSOpenAds::_Instance;

namespace {
const AdTier::Table kOpenAdTier{.failure = "Failed to load the open ad. (reason: {0}) ",
                                .failureBare = nullptr,
                                .start = nullptr,
                                .retry = "Trying OpenAd No: ",
                                .stop = "Tried 3 Open Ads None Available; Returning.",
                                .stopMore = nullptr,
                                .stopEvent = nullptr,
                                .notEnabled = "Tripple IDs are not enabled. Returning.",
                                .singleTierEvent = nullptr,
                                .retryLineFirst = true,
                                .resetWhenNotEnabled = false};

// Gives fractional seconds, negative when `to` is earlier than `from`.
double secondsBetween(Time::UtcTime from, Time::UtcTime to) { return std::chrono::duration<double>(to - from).count(); }
}  // namespace

CSOpenAds* CSOpenAds::Instance() { return recordSingleton(_Instance, false); }

void CSOpenAds::awake() {
    // Gives the age calculation a real starting point before the first load. It does not make an
    // ad available, as IsOpenAdAvailable also needs one to be held.
    loadTime = engine().time().utcNow();
    Instance();
}

void CSOpenAds::consentStepOver() {
    if (giveUpStarted_) return;
    giveUpStarted_ = true;
    startSequence(giveUpOnSplash());
}

void CSOpenAds::log(const std::string& msg) {
    if (CSUtility* f = CSUtility::Instance()) f->log(msg);
}

// The active scene's name changes only when a load has finished, so once the
// main menu has been asked for, the splash counts as left: an ad that loads
// while the menu is still loading is only held, and the menu loads once.
bool CSOpenAds::splashIsActive() const {
    const CSUtility* f = CSUtility::Instance();
    return !mainMenuAsked_ && f && f->currentActiveSceneName == f->SplashSceneName;
}

void CSOpenAds::loadMainMenu() {
    const CSUtility* f = CSUtility::Instance();
    // Several paths can ask for the menu, and only the first gets through. Without a facade
    // mainMenuAsked_ stays false, so a later call can still succeed.
    if (!f || mainMenuAsked_) return;
    mainMenuAsked_ = true;
    log("Loading Scene: " + f->MainMenuSceneName);
    engine().scenes().loadAsync(f->MainMenuSceneName);
}

// An interstitial, a rewarded format (from its show request on) or the
// cross-promotion interstitial.
bool CSOpenAds::otherFullScreenAdOnScreen() const {
    const CSUtility* f = CSUtility::Instance();
    return f && (f->AdShowingAtTheMoment || f->pendingShow() || f->CPisBeingShown);
}

void CSOpenAds::update() {
    // Handled before any show request of the same frame. In the reverse order this would switch
    // off the backdrop that showOpenAds had just raised.
    if (OpenAdDismissed) {
        OpenAdDismissed = false;
        if (CSUtility* f = CSUtility::Instance(); f && f->OpenAdBG) f->OpenAdBG->setActive(false);
    }
    // The wait starts afresh here: with a limit of 5 seconds and a flow that begins after 3, the
    // splash is left at 8 seconds at the latest. flowStarted_ makes giveUpOnSplash stand down, so
    // it does not cut that short.
    if (CallFromFirebase_StartOpenAdFuntionality) {
        CallFromFirebase_StartOpenAdFuntionality = false;
        flowStarted_ = true;
        startSceneWaitCoroutine();
        InternalOpeanAdOnStartup();
    }
    // Comes after the startup step, so a load requested there begins in the same frame.
    if (flg_LoadOpenAd) {
        flg_LoadOpenAd = false;
        LoadOpenAds();
    }
    // Placed before the scene change because onLoaded raises both flags together: the backdrop
    // then goes up before the menu is asked for.
    if (flg_showOpenAd) {
        flg_showOpenAd = false;
        showOpenAds();
    }
    // Ends the timed wait first, as the menu is requested right here.
    if (flg_stopSceneWaitCoroutines) {
        flg_stopSceneWaitCoroutines = false;
        stopSceneWaitCoroutines();
        loadMainMenu();
    }
}

// Asks for a load only if no usable ad is held. With app-open ads disabled there is nothing to
// wait for, so the splash is left through the flag that update reads later in the same frame.
void CSOpenAds::InternalOpeanAdOnStartup() {
    const CSUtility* f = CSUtility::Instance();
    if (f && f->EnableOpenAds) {
        if (IsOpenAdAvailable()) return;
        flg_LoadOpenAd = true;
        log("Call sent to load OpenAds.");
        return;
    }
    if (splashIsActive()) {
        flg_stopSceneWaitCoroutines = true;
        log("Open Ads are disabled. Cannot Show.");
    }
}

void CSOpenAds::startSceneWaitCoroutine() { AdWaitCoroutine = startSequence(MaxWaitToSwitchScenes()); }

void CSOpenAds::stopSceneWaitCoroutines() {
    if (AdWaitCoroutine) stopSequence(AdWaitCoroutine);
    // The handle is cleared so that a second stop has nothing to act on.
    AdWaitCoroutine = {};
}

Sequence CSOpenAds::MaxWaitToSwitchScenes() {
    co_await WaitSeconds{maxWaitToShowOpenAd};
    // Checked again after the wait, since an ad or a final failure may already have sent the game
    // to the menu.
    if (splashIsActive()) {
        log("Scene Switched after Waiting for Ad.");
        loadMainMenu();
    }
}

// The splash scene is left only through this component. When the remote
// configuration never starts the app-open flow (no fetch wanted, or an
// activation that failed), the splash still moves on within its wait, as it
// would had the flow started and no ad come. The wait counts from the end of
// the consent step: a person reading the form on a first launch does not use
// it up, or the start-up ad would be lost behind the form.
Sequence CSOpenAds::giveUpOnSplash() {
    co_await WaitSeconds{maxWaitToShowOpenAd};
    if (!flowStarted_ && splashIsActive()) {
        log("Scene Switched after Waiting for Ad.");
        loadMainMenu();
    }
}

void CSOpenAds::LoadOpenAds() {
    log("Loading Open Ads. ");
    const CSUtility* f = CSUtility::Instance();
    if (!f) return;
    const AdRequest request = f->newAdRequest();
    // Uses ofTier and not choose, so the index is left alone and outside triple mode the first
    // request is for High, not Low.
    _OpenAdID = AdTier::ofTier(CurrentOpenAdID, f->OpenAdIDHigh, f->OpenAdIDMed, f->OpenAdIDLow);
    Ref<CSOpenAds> self(this);
    AdService::of(engine()).loadAppOpen(_OpenAdID, Screen::of(engine()).orientation(), request,
                                        [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                            if (CSOpenAds* c = self.get()) c->onLoaded(std::move(ad), error);
                                        });
}

void CSOpenAds::onLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error) {
    // The previous ad is given up whatever the answer, so at most one loaded ad is kept.
    if (Openad) Openad->destroy();
    const CSUtility* f = CSUtility::Instance();
    if (error || !ad) {
        // Unlike the other formats, app-open ads also walk the tiers while the
        // advertising service is not ready.
        const bool fallBack = f && (f->UseTrippleIDs || !f->AdsSDKInitialized);
        // The retry raises a flag instead of loading inside the service's callback; update starts
        // the next load. If the service is not ready, a failure at 1 moves to 2 even with triple
        // mode off.
        const auto outcome = AdTier::onLoadFailed(CurrentOpenAdID, fallBack, kOpenAdTier,
                                                  error ? error->message : std::string(),
                                                  [this] { flg_LoadOpenAd = true; });
        // No further ad is coming after these outcomes, so the splash need not wait out its time.
        // After Retried the wait continues, still bounded by MaxWaitToSwitchScenes.
        if (outcome != AdTier::Outcome::Retried && splashIsActive()) flg_stopSceneWaitCoroutines = true;
        return;
    }
    log(fmt::format("Open Ad ID: {} Loaded.", CurrentOpenAdID));
    Openad = std::move(ad);
    loadTime = engine().time().utcNow();
    // Only the first ad that arrives during the splash is shown at once. One that comes later is
    // kept until a focus change asks for it.
    if (splashIsActive() && !openAdIsShownOnceOnStart) {
        flg_stopSceneWaitCoroutines = true;
        openAdIsShownOnceOnStart = true;
        flg_showOpenAd = true;
    }
}

// An ad expires four hours after loading. Loaded 3 hours 59 minutes ago it gives about 3.98 and is
// still usable; at exactly 4.0 it is not.
bool CSOpenAds::IsOpenAdAvailable() {
    const double hours = secondsBetween(loadTime, engine().time().utcNow()) / 3600.0;
    log("IsOpenAdAvailable Values: " + EngineText::number(hours));
    log(Openad ? "OpenAd is not Null." : "OpenAd is Null.");
    return Openad && hours < 4.0;
}

void CSOpenAds::showOpenAds() {
    if (!IsOpenAdAvailable()) {
        log("Open Ad is not Available at the moment.");
        return;
    }
    log("Open Ad Show call Started.");
    if (isOpenAdOnScreen()) {
        log("Open Ad Not Available, Already Showing. Returning.");
        return;
    }
    if (otherFullScreenAdOnScreen()) {
        log("Open Ad Not Shown, another full-screen Ad is on screen. Returning.");
        return;
    }
    // Each handler registered exactly once, however often the ad is offered.
    Openad->closed.disconnect(handlers_[0]);
    Openad->failedToShow.disconnect(handlers_[1]);
    Openad->opened.disconnect(handlers_[2]);
    Openad->impressionRecorded.disconnect(handlers_[3]);
    Openad->paid.disconnect(handlers_[4]);
    // Each slot of handlers_ belongs to one event, the same one as in the disconnect calls above.
    // A new event needs its own slot in both blocks.
    handlers_[0] = Openad->closed.connect(bindMethod(this, &CSOpenAds::HandleAdDidDismissFullScreenContent));
    handlers_[1] = Openad->failedToShow.connect(bindMethod(this, &CSOpenAds::HandleAdFailedToPresentFullScreenContent));
    handlers_[2] = Openad->opened.connect(bindMethod(this, &CSOpenAds::HandleAdDidPresentFullScreenContent));
    handlers_[3] = Openad->impressionRecorded.connect(bindMethod(this, &CSOpenAds::HandleAdDidRecordImpression));
    handlers_[4] = Openad->paid.connect(bindMethod(this, &CSOpenAds::HandlePaidEvent));
    // Raised before the delayed show, while isShowingOpenAd waits for the opened event, so the gap
    // between the two is covered as well. Every way out must lower it again.
    openAdUp_ = true;
    if (CSUtility* f = CSUtility::Instance(); f && f->OpenAdBG) f->OpenAdBG->setActive(true);
    startSequence(showOpenAdInternalCoroutine(0.2));
}

// Leaves 0.2 seconds between raising the backdrop and showing the ad.
Sequence CSOpenAds::showOpenAdInternalCoroutine(double delay) {
    co_await WaitRealSeconds{delay};
    showOpenAdInternal();
}

// Repeats the checks of showOpenAds because things can change during the delay. If the ad cannot
// be shown, the state set up there is undone here.
void CSOpenAds::showOpenAdInternal() {
    log("Test OpenAdInternal");
    if (otherFullScreenAdOnScreen()) {
        // One whose show was asked for before ours opened in the meantime.
        log("Open Ad Not Shown, another full-screen Ad is on screen. Returning.");
    } else if (Openad && Openad->canShow()) {
        Openad->show();
        return;
    } else {
        log("Cannot Show OpenAd, Either its Null of Its Not Loaded.");
    }
    // No close or failure event follows, so nothing else would take the
    // backdrop down: the player would face a black screen.
    openAdUp_ = false;
    OpenAdDismissed = true;
}

// Shows again the banners marked as hidden, using the size and positions that CSBanners keeps
// after a hide. Each mark is cleared once used, so a second call does nothing.
void CSOpenAds::restoreBanners() {
    CSUtility* f = CSUtility::Instance();
    CSBanners* b = CSBanners::Instance();
    if (!f || !b) return;
    if (f->CpClosedBannerWasBeingShown) {
        f->ShowBanner(b->CurrentSimpleBannerSize, b->CurrentSimpleBannerPosition, false);
        f->CpClosedBannerWasBeingShown = false;
    }
    if (f->CpClosedBigBannerWasBeingShown) {
        f->showBigBanner(b->CurrentBigBannerPosition);
        f->CpClosedBigBannerWasBeingShown = false;
    }
}

void CSOpenAds::HandleAdDidPresentFullScreenContent() {
    CSUtility* f = CSUtility::Instance();
    CSBanners* b = CSBanners::Instance();
    if (f && b) {
        if (b->bannerBeingShown) {
            f->hideBanner();
            f->CpClosedBannerWasBeingShown = true;
        }
        if (b->BigbannerBeingShown) {
            f->hideBigBanner();
            f->CpClosedBigBannerWasBeingShown = true;
        }
    }
    isShowingOpenAd = true;
    log("Displayed app open ad");
}

void CSOpenAds::HandleAdDidDismissFullScreenContent() {
    log("Closed app open ad");
    // An ad serves for one show, so the handle is dropped and the tier returns to High for the
    // next load.
    Openad.reset();
    isShowingOpenAd = false;
    openAdUp_ = false;
    CurrentOpenAdID = 1;
    // Closing the ad can itself bring a focus change. The fresh stamp keeps the elapsed time under
    // 30 seconds, so no second ad follows directly.
    if (CSUtility* f = CSUtility::Instance()) f->stampLastAdShownTime();
    if (ShowMultipleOpenAds) flg_LoadOpenAd = true;
    restoreBanners();
    // Only a flag: the backdrop comes down in the next update.
    OpenAdDismissed = true;
}

void CSOpenAds::HandleAdFailedToPresentFullScreenContent(const AdError& args) {
    log(fmt::format("Failed to present the ad (reason: {}) ", args.message));
    openAdUp_ = false;
    // An ad the service refused without using it up (another ad's show was
    // under way) is still good: keep it for the next return.
    if (!Openad || !Openad->canShow()) {
        Openad.reset();
        flg_LoadOpenAd = true;
    }
    restoreBanners();
    OpenAdDismissed = true;
}

void CSOpenAds::HandleAdDidRecordImpression() { log("Recorded ad impression"); }

void CSOpenAds::HandlePaidEvent(const AdValue& args) {
    log(fmt::format("Received paid event. (currency: {}, value: {} ", args.currencyCode, args.valueMicros));
}

bool CSOpenAds::shouldShowOpenAdOnAppStateChanged() {
    const CSUtility* f = CSUtility::Instance();
    const double elapsed = f ? secondsBetween(f->lastAdShownTime, engine().time().utcNow()) : 0;
    log("LastAdShow Time: " + EngineText::number(elapsed));
    // Strictly more than 30 seconds since the last stamped ad: 30.0 is refused, 30.1 passes.
    // Without a facade the elapsed time is 0, so the answer is no.
    return elapsed > 30.0;
}

void CSOpenAds::checkForOpenAdsOnStateChanged(bool focus) {
    const CSUtility* f = CSUtility::Instance();
    // A cross-promotion interstitial is as full-screen as the service's own ads.
    const bool adShowing = otherFullScreenAdOnScreen();
    const bool enabled = f && f->EnableOpenAds;
    // All six conditions must hold. Even then only the flag is raised; showOpenAds still checks
    // the ad's age and whether anything else is on screen.
    if (focus && showOpenAds3rdPartyDependancy && ShowMultipleOpenAds && shouldShowOpenAdOnAppStateChanged() &&
        !adShowing && enabled) {
        flg_showOpenAd = true;
        log("Showing OpenAd on State Changed.");
        return;
    }
    const std::string timePassed = EngineText::boolean(shouldShowOpenAdOnAppStateChanged());
    // The four values are, in order, multiple ads allowed, enough time passed, no other ad
    // showing, and ads enabled. If all four are true, the cause was the focus argument or
    // showOpenAds3rdPartyDependancy, which are not logged.
    log("Cannot Show Open Ads on State Changed." + EngineText::boolean(ShowMultipleOpenAds) + " : " + timePassed +
        " : " + EngineText::boolean(!adShowing) + " : " + EngineText::boolean(enabled));
}

void CSOpenAds::describe(TypeBuilder<CSOpenAds>& t) {
    // Its hand-over work serves the ad on screen, behind which the game stands still.
    t.runsInBackground();
    t.field("ShowMultipleOpenAds", &CSOpenAds::ShowMultipleOpenAds)
        .field("maxWaitToShowOpenAd", &CSOpenAds::maxWaitToShowOpenAd)
        .field("showOpenAds3rdPartyDependancy", &CSOpenAds::showOpenAds3rdPartyDependancy)
        .field("CallFromFirebase_StartOpenAdFuntionality", &CSOpenAds::CallFromFirebase_StartOpenAdFuntionality)
        .field("CurrentOpenAdID", &CSOpenAds::CurrentOpenAdID)
        .operation("startSceneWaitCoroutine", &CSOpenAds::startSceneWaitCoroutine)
        .operation("stopSceneWaitCoroutines", &CSOpenAds::stopSceneWaitCoroutines);
}

}  // namespace yt
