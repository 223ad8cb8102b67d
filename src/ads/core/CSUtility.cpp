/*
 * Fronts the ad layer: it holds the settings and ad identifiers, starts the services and passes
 * requests to the format components, which it looks up at each call and does without when absent.
 * start() runs the consent step, whose answers only raise StartFirebaseInitialization; update()
 * then starts the remote configuration. The advertising service starts separately, through
 * initCSUtility or initAdsSDKs, and onAdsSdkReady loads the formats. The cross-promotion panel is
 * run here from download to close, and it shares the time stamp of the last ad and the banner
 * flags with the rest of the layer.
 */
#include "ads/core/CSUtility.h"

#include <fmt/format.h>

#include <chrono>

#include "ads/core/CPData.h"
#include "ads/core/CSFirebase.h"
#include "ads/core/CSGooglePlayReviewManager.h"
#include "ads/core/Singleton.h"
#include "ads/formats/CSBanners.h"
#include "ads/formats/CSInterestitials.h"
#include "ads/formats/CSOpenAds.h"
#include "ads/formats/CSRewardedInterestitial.h"
#include "ads/formats/CSRewardedVideo.h"
#include "platform/core/Callback.h"
#include "platform/services/AdService.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Consent.h"
#include "platform/services/QualityControl.h"
#include "platform/services/Screen.h"
#include "platform/services/WebDownload.h"
#include "platform/store/SettingsStore.h"
#include "platform/text/EngineText.h"
#include "platform/ui/AudioSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace yt {

Ref<CSUtility> CSUtility::_Instance;

namespace {
// The advertising service's published test identifiers.
constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/9257395921";
// Stands in for both the simple and the big banner rows in test mode.
constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";

// The chained assignment gives all three tiers the same identifier, so it does not matter which
// tier a format asks for.
void setRow(std::string& high, std::string& med, std::string& low, const char* id) { high = med = low = id; }
}  // namespace

CSUtility* CSUtility::Instance() { return recordSingleton(_Instance, true); }

// ---------------------------------------------------------------------------
// Hooks

void CSUtility::awake() {
    // The time gate counts from here until a first ad is stamped, so
    // canShowInterBecauseOfTimeCheck() also refuses for the first adTimerInter seconds after
    // launch.
    lastAdShownTime = engine().time().utcNow();
    Instance();
}

void CSUtility::start() {
    log("Start Method Called.");
    // The connection below reports later loads, so the name is set by hand until the first of them
    // replaces it.
    currentActiveSceneName = SplashSceneName;
    sceneLoadedConnection_ = engine().scenes().sceneLoaded.connect(
        [self = Ref<CSUtility>(this)](Scene&) {
            // The callback holds a Ref and not `this`, because the component may be gone by the
            // time it runs; get() then gives null and the answer is dropped. The service callbacks
            // further down follow the same pattern.
            if (CSUtility* c = self.get()) c->OnSceneLoaded();
        });
    Screen::of(engine()).setSleepTimeout(Screen::kNeverSleep);

    // The consent step: every path below ends by raising StartFirebaseInitialization once.
    ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
    Consent::of(engine()).requestConsentInfoUpdate(
        request, [self = Ref<CSUtility>(this)](std::optional<FormError> error) {
            if (CSUtility* c = self.get()) c->OnConsentInfoUpdated(error);
        });
}

// Raises the start flag itself on an error or when no form is available; otherwise the duty passes
// to OnLoadConsentForm. A new path that did neither would leave update() waiting and the remote
// configuration never started by this step.
void CSUtility::OnConsentInfoUpdated(const std::optional<FormError>& error) {
    if (error) {
        log("Error in OnConsentInfoUpdated " + error->message);
        StartFirebaseInitialization = true;
        return;
    }
    Consent& consent = Consent::of(engine());
    if (consent.isConsentFormAvailable()) {
        consent.loadConsentForm([self = Ref<CSUtility>(this)](std::shared_ptr<ConsentForm> form,
                                                              std::optional<FormError> e) {
            if (CSUtility* c = self.get()) c->OnLoadConsentForm(std::move(form), e);
        });
        return;
    }
    StartFirebaseInitialization = true;
}

// Last but one link of the consent chain: a loading error or any status other than 2 ends the step
// here, while status 2 puts the form on screen and leaves the flag to OnShowForm.
void CSUtility::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const std::optional<FormError>& error) {
    if (error) {
        log("Error in OnLoadConsentForm " + error->message);
        StartFirebaseInitialization = true;
        return;
    }
    // The member keeps the form alive while it is on screen, after this function's argument is
    // gone.
    _consentForm = std::move(consentForm);
    if (Consent::of(engine()).consentStatus() == 2) {
        _consentForm->show([self = Ref<CSUtility>(this)](std::optional<FormError> e) {
            if (CSUtility* c = self.get()) c->OnShowForm(e);
        });
        return;
    }
    StartFirebaseInitialization = true;
}

// Both outcomes raise the flag, so a form that fails does not hold up the start. The work itself
// is left to update() and does not run inside the form's callback.
void CSUtility::OnShowForm(const std::optional<FormError>& error) {
    if (error) {
        log("Error in OnShowForm " + error->message);
        StartFirebaseInitialization = true;
        return;
    }
    StartFirebaseInitialization = true;
    log("No Error in OnShowForm ");
}

AdRequest CSUtility::newAdRequest() const {
    // Personalised only where consent is not required, or once the person
    // answered "Consent": an answered form (status 3) may be a refusal, and
    // nothing is personalised while the form waits or after a consent error.
    const Consent& consent = Consent::of(engine());
    const int status = consent.consentStatus();
    // Status 1 gives a personalised request whatever the answer. Every other status follows
    // consentGiven(): status 3 gives true after a "Consent" and false after a refusal.
    return AdRequest{status, status == 1 || consent.consentGiven()};
}

bool CSUtility::privacyOptionsRequired() const { return Consent::of(engine()).privacyOptionsRequired(); }

// Loads a new form each time and shows it whatever the consent status is, unlike the start step.
// It does not touch StartFirebaseInitialization, so a changed answer does not run the start again.
void CSUtility::showPrivacyOptionsForm() {
    if (!privacyOptionsRequired()) {
        log("Privacy options are not required here.");
        return;
    }
    if (privacyFormPending_) return;  // the form is on its way or on screen
    // Set before the request, so that an answer arriving within the call itself finds the flag up
    // and lowers it.
    privacyFormPending_ = true;
    log("Showing the consent form for the privacy options.");
    Consent::of(engine()).loadConsentForm([self = Ref<CSUtility>(this)](std::shared_ptr<ConsentForm> form,
                                                                        std::optional<FormError> error) {
        CSUtility* c = self.get();
        if (!c) return;
        // Each way the attempt can end lowers privacyFormPending_: a loading error, a missing
        // form, and the close of the form below. If one left it up, later requests would return
        // silently.
        if (error || !form) {
            c->privacyFormPending_ = false;
            c->log("Error in the privacy options form " + (error ? error->message : std::string()));
            return;
        }
        c->_consentForm = std::move(form);
        // The form stays open over many frames, so the component is looked up again when it
        // closes.
        c->_consentForm->show([self](std::optional<FormError> e) {
            CSUtility* u = self.get();
            if (!u) return;
            u->privacyFormPending_ = false;
            if (e) {
                u->log("Error in the privacy options form " + e->message);
                return;
            }
            // The answer applies from the next ad request on.
            u->log(std::string("Privacy options answered: ") +
                   (Consent::of(u->engine()).consentGiven() ? "personalised ads" : "non-personalised ads"));
        });
    });
}

// Takes up work that callbacks and other code only ask for by raising a flag. Each flag is lowered
// before its work begins, so one request is served once and a request raised during the work is
// kept for the next frame.
void CSUtility::update() {
    if (StartFirebaseInitialization) {
        StartFirebaseInitialization = false;
        // CSOpenAds hears that the consent step is over before CSFirebase starts, since CSFirebase
        // is the one that later raises the app-open start flag.
        if (CSOpenAds* o = CSOpenAds::Instance()) o->consentStepOver();
        CSFirebase::of(engine()).InitializeFirebase();
    }
    if (flg_openGoogleReviewDialog) {
        flg_openGoogleReviewDialog = false;
        if (CSGooglePlayReviewManager* r = CSGooglePlayReviewManager::Instance()) r->ShowRateUsDialog();
    }
}

void CSUtility::OnSceneLoaded() { currentActiveSceneName = engine().scenes().activeSceneName(); }

void CSUtility::onApplicationFocus(bool focus) {
    if (!focus) {
        log("The App is in Bckground");
        return;
    }
    log("The App is No Longer in Bckground");
    // Only the return to the foreground asks for an app-open ad; leaving it does no more than
    // write a log line.
    if (CSOpenAds* o = CSOpenAds::Instance()) o->checkForOpenAdsOnStateChanged(true);
}

void CSUtility::onDisable() {
    // Registration belongs to the start step, which runs once.
    engine().scenes().sceneLoaded.disconnect(sceneLoadedConnection_);
}

// ---------------------------------------------------------------------------
// Logging

void CSUtility::log(const std::string& msg) {
    if (EnableLogs) {
        engine().log().info("CustomUtilitiesSettings: " + msg);
    } else if (logOnce) {
        // The notice takes the place of the first suppressed message, which is itself lost; after
        // it the layer stays silent while EnableLogs is off.
        logOnce = false;
        engine().log().info("CustomUtilitiesSettings: All Logs are Disabled");
    }
}

// ---------------------------------------------------------------------------
// Start of the advertising service

void CSUtility::initCSUtility(const AdSize& DefaultBannerSize, AdPosition DefaultBannerPosition,
                              bool isDefaultBannerAdaptive) {
    // Written straight to the engine's log, so the version appears even with EnableLogs off.
    engine().log().info("SDK VERSION: " + sdkVersion);
    // The banner choices are stored before the start because onAdsSdkReady reads them when the
    // service answers. A repeated call still replaces them, although initAdsSDKs then returns
    // early.
    if (CSBanners* b = CSBanners::Instance()) {
        b->CurrentBannerTypeIsAdaptive = isDefaultBannerAdaptive;
        b->CurrentSimpleBannerSize = DefaultBannerSize;
        b->CurrentSimpleBannerPosition = DefaultBannerPosition;
    }
    initAdsSDKs();
}

void CSUtility::initAdsSDKs() {
    if (AdsSDKInitialized) return;
    // A second call while the service has not yet answered would start it, the
    // downloads and the listeners all over again: one start is pending at a time.
    if (adsStartPending_) return;
    // Raised before initialize(), because onAdsSdkReady lowers it and the service may answer
    // within that call.
    adsStartPending_ = true;

    // The test identifiers overwrite the configured ones before any format loads an ad. The old
    // values are not kept, so switching EnableTestMode off afterwards does not bring them back.
    if (EnableTestMode) {
        setRow(OpenAdIDHigh, OpenAdIDMed, OpenAdIDLow, kTestAppOpenId);
        setRow(SimpleBannerIdHigh, SimpleBannerIdMed, SimpleBannerIdLow, kTestBannerId);
        setRow(BigBannerIdHigh, BigBannerIdMed, BigBannerIdLow, kTestBannerId);
        setRow(InterestitialIdHigh, InterestitialIdMed, InterestitialIdLow, kTestInterstitialId);
        setRow(RewardedVideoIdHigh, RewardedVideoIdMed, RewardedVideoIdLow, kTestRewardedId);
        setRow(RewardedInterestitialIdHigh, RewardedInterestitialIdMed, RewardedInterestitialIdLow,
               kTestRewardedInterstitialId);
    }
    // Started ahead of the advertising service, so it is already under way when the first ads are
    // loaded.
    if (EnableQualityControl) {
        QualityControl& qc = QualityControl::of(engine());
        qc.create();
        qc.start();
        log("QC Started");
    }
    // The steps after this call do not wait for the answer: downloads, listeners and the review
    // flow get going whether or not the service is ready yet.
    AdService::of(engine()).initialize([self = Ref<CSUtility>(this)] {
        if (CSUtility* c = self.get()) c->onAdsSdkReady();
    });
    if (EnableCrossPromo) {
        fetchCPData();
        // Closing and clicking are separate listeners. The clickable member is an Image, so its
        // Button is looked up on the same scene object; without one the panel simply does not
        // react to a click.
        if (Button* close = CPAdClose.get()) closeListener_ = close->addListener(bindMethod(this, &CSUtility::onCPAdClosed));
        if (Image* clickable = CPImageClickable.get())
            if (Button* b = clickable->object().getComponent<Button>())
                clickListener_ = b->addListener(bindMethod(this, &CSUtility::onAdCPClicked));
    }
    if (CSGooglePlayReviewManager* r = CSGooglePlayReviewManager::Instance()) r->loadData();
    // Only a function set before the start is handed over here; one assigned later is not picked
    // up, because the guards above let this point be reached once per start.
    if (customRemoteValuesFuntion) CSFirebase::of(engine()).addCustomRemoteValuesToDefaults(customRemoteValuesFuntion);
}

// Runs when the advertising service has answered: it ends the pending state and then has the
// formats load their ads. From here on initAdsSDKs returns at its first check.
void CSUtility::onAdsSdkReady() {
    adsStartPending_ = false;
    AdsSDKInitialized = true;
    log("Ads SDK Initialized");
    CSBanners* banners = CSBanners::Instance();
    // A banner goes up either because the settings ask for it or because somebody asked before the
    // service was ready. That earlier request is remembered in bannerCalledBeforeInit and used up
    // here.
    if (banners && (EnableBannerOnInit || banners->bannerCalledBeforeInit)) {
        ShowBanner(banners->CurrentSimpleBannerSize, banners->CurrentSimpleBannerPosition, false);
        banners->bannerCalledBeforeInit = false;
        if (SDKInitSuccessCallback) SDKInitSuccessCallback();
    }
    if (CSInterestitials* i = CSInterestitials::Instance()) i->loadInterestitials();
    if (CSRewardedVideo* r = CSRewardedVideo::Instance()) r->loadRewardedVideoAds();
    if (EnableRewardedInterestitial)
        if (CSRewardedInterestitial* ri = CSRewardedInterestitial::Instance()) ri->loadRewardedInterestitial();
}

// ---------------------------------------------------------------------------
// Operations served by the formats

void CSUtility::ShowBanner(const AdSize& adSize, AdPosition bannerPosition, bool overRideFirebaseSize) {
    if (CSBanners* b = CSBanners::Instance()) b->ShowBanner(adSize, bannerPosition, overRideFirebaseSize);
}

void CSUtility::showBigBanner(AdPosition bigBannerPosition) {
    if (CSBanners* b = CSBanners::Instance()) b->showBigBanner(bigBannerPosition);
}

// A hide asked for while a full-screen ad of the layer has put a banner away
// wins: the banner does not come back when that ad closes.
void CSUtility::hideBanner() {
    CpClosedBannerWasBeingShown = false;
    if (CSBanners* b = CSBanners::Instance()) b->hideBanner();
}

void CSUtility::hideBigBanner() {
    CpClosedBigBannerWasBeingShown = false;
    if (CSBanners* b = CSBanners::Instance()) b->hideBigBanner();
}

bool CSUtility::bigBannerWanted() const {
    const CSBanners* b = CSBanners::Instance();
    return b && b->BigbannerBeingShown;
}

AdPosition CSUtility::bigBannerPosition() const {
    const CSBanners* b = CSBanners::Instance();
    // The corner is only a fallback for when no banner component exists; it does not mean that a
    // banner stands there.
    return b ? b->CurrentBigBannerPosition : AdPosition::BottomLeft;
}

// Without an interstitial component the result is false and the callback is discarded uncalled, so
// a caller that waits for the close must look at the result.
bool CSUtility::ShowInterestitial(Callback interAdClosed) {
    CSInterestitials* i = CSInterestitials::Instance();
    return i ? i->ShowInterestitial(std::move(interAdClosed)) : false;
}

// With no rewarded component neither callback runs and nothing is reported back;
// isRewardedVideoAvailable() gives false in that case and can be asked beforehand.
void CSUtility::showRewardedVideoAds(Callback rewardedAdCompleted, Callback rewardedFailedCallback) {
    if (CSRewardedVideo* r = CSRewardedVideo::Instance())
        r->showRewardedVideoAds(std::move(rewardedAdCompleted), std::move(rewardedFailedCallback));
}

// As with the rewarded video, a missing component means that none of the three callbacks runs.
void CSUtility::showRewardedIntertitial(Callback rewardedInterestitalCompleted, Callback rewardedInterestitalNotCompleted,
                                        Callback rewardedInterFailedCallback) {
    if (CSRewardedInterestitial* r = CSRewardedInterestitial::Instance())
        r->showRewardedIntertitial(std::move(rewardedInterestitalCompleted), std::move(rewardedInterestitalNotCompleted),
                                   std::move(rewardedInterFailedCallback));
}

bool CSUtility::isRewardedVideoAvailable() const {
    const CSRewardedVideo* r = CSRewardedVideo::Instance();
    return r && r->isRewardedVideoAdAvailable();
}

bool CSUtility::isRewardedInterestitialAvailble() const {
    const CSRewardedInterestitial* r = CSRewardedInterestitial::Instance();
    return r && r->isRewardedIntertitialAvailable();
}

// ---------------------------------------------------------------------------
// Analytics and remote configuration

void CSUtility::logSimpleEvent(const std::string& eventName) { CSFirebase::of(engine()).logSimpleEvent(eventName); }

// This call and the getters below need no null check, unlike those to the formats: CSFirebase is
// an engine module made on first use, not a component that a scene may lack.
void CSUtility::logParameterizedEvent(const std::string& eventName, const std::optional<std::string>& parameterName,
                                      const std::string& parameterValue) {
    CSFirebase::of(engine()).logParameterizedEvent(eventName, parameterName, parameterValue);
}

std::int64_t CSUtility::getRemoteLong(const std::string& key, std::int64_t DefaultValue) {
    return CSFirebase::of(engine()).getRemoteLong(key, DefaultValue);
}

bool CSUtility::getRemoteValuebool(const std::string& key, bool DefaultValue) {
    return CSFirebase::of(engine()).getRemoteValuebool(key, DefaultValue);
}

double CSUtility::getValueDouble(const std::string& key, double DefaultValue) {
    return CSFirebase::of(engine()).getValueDouble(key, DefaultValue);
}

std::string CSUtility::getValueString(const std::string& key, const std::string& DefaultValue) {
    return CSFirebase::of(engine()).getValueString(key, DefaultValue);
}

// ---------------------------------------------------------------------------
// Pacing and rating

bool CSUtility::canShowInterBecauseOfTimeCheck() {
    // Measured between two UTC times, not in game time. The comparison is strict: with
    // adTimerInter at 30, exactly 30 s is still refused and 30.5 s passes. A negative difference
    // is refused too.
    const double elapsed = std::chrono::duration<double>(engine().time().utcNow() - lastAdShownTime).count();
    log("LastAdShow Time: " + EngineText::number(elapsed) + "/" + std::to_string(adTimerInter));
    return elapsed > static_cast<double>(adTimerInter);
}

// Restarts the interval that canShowInterBecauseOfTimeCheck() measures. fullScreenAdShown_ is
// raised along with it and not lowered here.
void CSUtility::stampLastAdShownTime() {
    lastAdShownTime = engine().time().utcNow();
    fullScreenAdShown_ = true;
}

// Any one of the four states is enough to count as on screen. Whoever raises one must lower it
// again, or internalShowCPAd() would keep refusing the panel.
bool CSUtility::isFullScreenAdOnScreen() const {
    const CSOpenAds* openAds = CSOpenAds::Instance();
    return AdShowingAtTheMoment || pendingShow_ || CPisBeingShown || (openAds && openAds->isOpenAdOnScreen());
}

std::int32_t CSUtility::getUserReviewValue() { return SettingsStore::of(engine()).getInt("userhasreviewed"); }

// ShowRateUsDialog() takes 0 as not yet reviewed; any other value stops the dialog until 0 is
// stored again.
void CSUtility::setUserReviewValue(std::int32_t value) { SettingsStore::of(engine()).setInt("userhasreviewed", value); }

// Opens the rating dialog only if the review component exists and is enabled, no review is
// recorded and the level is the configured one. It records nothing itself, so the same level can
// bring the dialog up again until setUserReviewValue() stores a value other than 0.
void CSUtility::ShowRateUsDialog(std::int32_t currentGameLevel) {
    const CSGooglePlayReviewManager* review = CSGooglePlayReviewManager::Instance();
    if (!review || !review->EnableInAppReview) {
        log("Review System is Disabled.");
        return;
    }
    log("Review System is Enabled. Starting Review Logic.");
    if (getUserReviewValue() != 0) {
        log("Cannot Show Review, Already done by User.");
        return;
    }
    // The level must match exactly, not merely be reached: with UserReviewLevelNo at 5, level 6
    // shows nothing.
    if (currentGameLevel != UserReviewLevelNo) {
        log("Level Not Matched.Rating Dialog will not be shown.");
        return;
    }
    log("Level Matched.Trying to Show Rating Dialog");
    if (SceneObject* dialog = RateUsDialog.get()) dialog->setActive(true);
}

// ---------------------------------------------------------------------------
// Cross-promotion

void CSUtility::fetchCPData() {
    interCPFinalData.clear();
    IconCPFinalData.clear();
    CpInterIndex = 0;  // the lists are new; the rotation must stay inside them
    // Text shorter than ten characters counts as no data, so an empty object "{}" ends here
    // without being parsed.
    if (SDK_CP_Data.size() < 10) {
        log("There is no CP Data to load. Check configurations.");
        return;
    }
    if (CPDataReady) return;
    const std::optional<CrossPomotoinData> data = CrossPomotoinData::fromJson(SDK_CP_Data);
    if (!data) {
        // Text the mapping cannot read is no data at all.
        log("There is no CP Data to load. Check configurations.");
        return;
    }
    // Starts one download per record without waiting for the one before, so the lists fill in the
    // order the pictures arrive, not in that of the JSON. The record is captured by value because
    // the parsed data is gone by then.
    for (const CPData& record : data->iconAdsdata)
        startSequence(setCPTexture(record.ImageLink, [this, record](std::shared_ptr<const Picture> picture) {
            IconTexture = CPTexture{std::move(picture), record.package, record.id};
            IconCPFinalData.push_back(IconTexture);
        }));
    for (const CPData& record : data->InterstatialAdsdata)
        startSequence(setCPTexture(record.ImageLink, [this, record](std::shared_ptr<const Picture> picture) {
            interTexture = CPTexture{std::move(picture), record.package, record.id};
            interCPFinalData.push_back(interTexture);
            // Raised by the first interstitial picture, not by icons, so the panel can be shown
            // while other pictures are still loading.
            CPDataReady = true;
        }));
}

// Waits for one download and passes on the picture. The parameters are taken by value because the
// coroutine lives on after its caller has returned, and references could then dangle. On a failure
// the error is logged and the callback is not called, so that record never enters a list.
Sequence CSUtility::setCPTexture(std::string url, std::function<void(std::shared_ptr<const Picture>)> mCallBack) {
    struct Result {
        bool finished = false;
        std::shared_ptr<Picture> picture;
        std::string error;
    };
    // Owned jointly by this coroutine and the download's callback, so a late answer still has
    // somewhere to write if the sequence has been stopped.
    auto result = std::make_shared<Result>();
    WebDownload::of(engine()).getPicture(url, [result](std::shared_ptr<Picture> picture, std::string error) {
        result->picture = std::move(picture);
        result->error = std::move(error);
        // Set last, because it is what releases the wait below; picture and error are in place by
        // then.
        result->finished = true;
    });
    co_await WaitUntil{&result->finished};
    if (result->picture) {
        if (mCallBack) mCallBack(result->picture);
    } else {
        log(result->error);
    }
}

// An empty list is reported as null, so callers need one test. The pointer leads to the live list,
// which grows as further downloads finish.
const std::vector<CPTexture>* CSUtility::getIconCPData() const {
    return IconCPFinalData.empty() ? nullptr : &IconCPFinalData;
}

// Not const, because it may correct the index: with two records, an index of 3 becomes 0. The
// result points into a vector that a finished download can reallocate, so use it at once and do
// not keep it across frames.
const CPTexture* CSUtility::currentCPRecord() {
    if (interCPFinalData.empty()) return nullptr;
    // The index only wraps when the panel closes; keep it inside the list.
    if (CpInterIndex < 0 || static_cast<std::size_t>(CpInterIndex) >= interCPFinalData.size()) CpInterIndex = 0;
    return &interCPFinalData[static_cast<std::size_t>(CpInterIndex)];
}

// Has three outcomes: false when another full-screen ad is up, true once the panel is shown, and
// otherwise the result of an ordinary interstitial tried in its place. Banners are put away before
// the panel appears, and onAdCPShown() does the rest of the opening.
bool CSUtility::internalShowCPAd() {
    log("Trying to Show CP Ad.");
    // Refused outright: not a failure of the cross-promotion, so the next
    // interstitial request still gives it its turn.
    if (isFullScreenAdOnScreen()) {
        log("Cannot Show CP Ad, another full-screen Ad is on screen.");
        return false;
    }
    if (!interCPFinalData.empty() && EnableCrossPromo && CPDataReady) {
        // The record can be dereferenced unchecked because currentCPRecord() gives null only for
        // an empty list, which the condition has excluded.
        const CPTexture& record = *currentCPRecord();
        if (!record.mTexture) {
            log("Cannot Show CP. Texture is Null.");
        } else {
            if (CSBanners* b = CSBanners::Instance()) {
                if (b->bannerBeingShown) {
                    // hideBanner() lowers the flag that remembers the banner, so the flag must be
                    // raised after the call. In the other order it would end up false and the
                    // banner would not return at the close. The big banner below works the same
                    // way.
                    hideBanner();
                    CpClosedBannerWasBeingShown = true;
                }
                if (b->BigbannerBeingShown) {
                    hideBigBanner();
                    CpClosedBigBannerWasBeingShown = true;
                }
            }
            if (Image* image = CPImage.get()) image->sprite = Sprite::fromPicture(record.mTexture);
            // The close cross stays hidden until startAdCloseTimer() has counted down.
            if (SceneObject* cross = crossImage.get()) cross->setActive(false);
            if (SceneObject* panel = CPInter.get()) panel->setActive(true);
            onAdCPShown();
            return true;
        }
    } else {
        log("There no Data for CP or CP is Disabled. Stoping execution ");
    }
    // Reached with no data, with cross-promotion off and with a null texture; a refusal because of
    // another ad has returned earlier and leaves this flag alone.
    cpHasFailed = true;
    return ShowInterestitial(nullptr);
}

void CSUtility::showTimer() {
    if (Text* t = timerText.get()) t->text = std::to_string(timer);
}

// Does what goes with a panel that has just opened: countdown, event, sound and time stamp.
// onCPAdClosed() undoes the lasting parts, so any new way of closing the panel has to go through
// it.
void CSUtility::onAdCPShown() {
    timer = 3;
    showTimer();
    if (SceneObject* holder = CrossAdTimer.get()) holder->setActive(true);
    // One countdown per panel on screen: a countdown left from a panel closed
    // early would tick this one's digits too.
    stopSequence(cpCountdown_);
    cpCountdown_ = startSequence(startAdCloseTimer());
    CPisBeingShown = true;
    // A record with the id "abc" is logged as "CP_Inter_abc_Shown"; the click uses the same
    // pattern with "_Clicked".
    if (const CPTexture* record = currentCPRecord()) logSimpleEvent("CP_Inter_" + record->id + "_Shown");
    // Stays paused until onCPAdClosed() resumes it.
    AudioSystem::of(engine()).setPaused(true);
    stampLastAdShownTime();
}

// With the timer at 3, the panel shows 3 at once, then 2, 1 and 0 at steps of a second; right
// after the 0 the counter disappears and the close cross comes up. The wait is in real seconds, so
// it does not depend on the pace of game time.
Sequence CSUtility::startAdCloseTimer() {
    while (timer > 0) {
        co_await WaitRealSeconds{1};
        --timer;
        showTimer();
    }
    if (SceneObject* holder = CrossAdTimer.get()) holder->setActive(false);
    if (SceneObject* cross = crossImage.get()) cross->setActive(true);
}

// The common end of the panel, for the close button as well as for a click on the picture. It
// moves the rotation on, so whatever concerns the record just shown has to be done before this
// call.
void CSUtility::onCPAdClosed() {
    if (SceneObject* panel = CPInter.get()) panel->setActive(false);
    ++CpInterIndex;
    // With three records the index runs 0, 1, 2 and back to 0. An empty list also gives 0, since 1
    // is not below its size.
    if (static_cast<std::size_t>(CpInterIndex) >= interCPFinalData.size()) CpInterIndex = 0;
    CPisBeingShown = false;
    // The panel may be closed while the countdown still runs; without the stop it would go on
    // changing the digits and the cross of a hidden panel.
    stopSequence(cpCountdown_);
    cpCountdown_ = {};
    // The time gate counts from the close too: a panel left open longer than
    // the interval is not followed at once by an interstitial.
    stampLastAdShownTime();
    if (CSBanners* b = CSBanners::Instance()) {
        // The banner returns with the size and position held by the banner component, so a change
        // made there while the panel was open takes effect now.
        if (CpClosedBannerWasBeingShown) {
            ShowBanner(b->CurrentSimpleBannerSize, b->CurrentSimpleBannerPosition, false);
            CpClosedBannerWasBeingShown = false;
        }
        if (CpClosedBigBannerWasBeingShown) {
            showBigBanner(b->CurrentBigBannerPosition);
            CpClosedBigBannerWasBeingShown = false;
        }
    }
    // The panel can take an interstitial's turn, so a caller waiting for that ad to close is
    // served as well. Only a flag is raised here; the callback itself is left to CSInterestitials.
    if (CSInterestitials* i = CSInterestitials::Instance(); i && i->InterAdClosedCallBack)
        i->CallInterAdClosedEvent = true;
    AudioSystem::of(engine()).setPaused(false);
}

void CSUtility::onAdCPClicked() {
    if (SceneObject* panel = CPInter.get()) panel->setActive(false);
    // The event and the link are taken before onCPAdClosed() moves the index: with two records and
    // index 0, reading afterwards would log and open record 1.
    if (const CPTexture* record = currentCPRecord()) {
        logSimpleEvent("CP_Inter_" + record->id + "_Clicked");
        AddressOpener::of(engine()).open(record->getLink());
    }
    onCPAdClosed();
}

// ---------------------------------------------------------------------------

void CSUtility::describe(TypeBuilder<CSUtility>& t) {
    // Its hand-over work (the start of the remote configuration, the review
    // flow) and its downloads go on behind a full-screen ad.
    t.runsInBackground();
    // The strings are the registered names, separate from the C++ members, so renaming a member
    // leaves them as they are, while changing a string breaks whatever refers to it. Some
    // operations lead to a differently named method: "showBigBanner" calls showBigBannerAt,
    // "ShowRateUsDialog" calls ShowRateUsDialogAt and "ShowInterestitial" calls
    // ShowInterestitialWithoutCallback.
    t.field("SplashSceneName", &CSUtility::SplashSceneName)
        .field("MainMenuSceneName", &CSUtility::MainMenuSceneName)
        .field("GetValuesFromFirebase", &CSUtility::GetValuesFromFirebase)
        .field("EnableLogs", &CSUtility::EnableLogs)
        .field("EnableTestMode", &CSUtility::EnableTestMode)
        .field("UseTrippleIDs", &CSUtility::UseTrippleIDs)
        .field("DoubleBannerAds", &CSUtility::DoubleBannerAds)
        .field("EnableOpenAds", &CSUtility::EnableOpenAds)
        .field("EnableCrossPromo", &CSUtility::EnableCrossPromo)
        .field("EnableCrossPromoIcon", &CSUtility::EnableCrossPromoIcon)
        .field("CrossPromoCount", &CSUtility::CrossPromoCount)
        .field("EnableBannerOnInit", &CSUtility::EnableBannerOnInit)
        .field("EnableRewardedInterestitial", &CSUtility::EnableRewardedInterestitial)
        .field("OpenAdIDHigh", &CSUtility::OpenAdIDHigh)
        .field("OpenAdIDMed", &CSUtility::OpenAdIDMed)
        .field("OpenAdIDLow", &CSUtility::OpenAdIDLow)
        .field("SimpleBannerIdHigh", &CSUtility::SimpleBannerIdHigh)
        .field("SimpleBannerIdMed", &CSUtility::SimpleBannerIdMed)
        .field("SimpleBannerIdLow", &CSUtility::SimpleBannerIdLow)
        .field("BigBannerIdHigh", &CSUtility::BigBannerIdHigh)
        .field("BigBannerIdMed", &CSUtility::BigBannerIdMed)
        .field("BigBannerIdLow", &CSUtility::BigBannerIdLow)
        .field("InterestitialIdHigh", &CSUtility::InterestitialIdHigh)
        .field("InterestitialIdMed", &CSUtility::InterestitialIdMed)
        .field("InterestitialIdLow", &CSUtility::InterestitialIdLow)
        .field("RewardedVideoIdHigh", &CSUtility::RewardedVideoIdHigh)
        .field("RewardedVideoIdMed", &CSUtility::RewardedVideoIdMed)
        .field("RewardedVideoIdLow", &CSUtility::RewardedVideoIdLow)
        .field("RewardedInterestitialIdHigh", &CSUtility::RewardedInterestitialIdHigh)
        .field("RewardedInterestitialIdMed", &CSUtility::RewardedInterestitialIdMed)
        .field("RewardedInterestitialIdLow", &CSUtility::RewardedInterestitialIdLow)
        .field("CPInter", &CSUtility::CPInter)
        .field("CPImage", &CSUtility::CPImage)
        .field("CPImageClickable", &CSUtility::CPImageClickable)
        .field("crossImage", &CSUtility::crossImage)
        .field("CrossAdTimer", &CSUtility::CrossAdTimer)
        .field("timerText", &CSUtility::timerText)
        .field("CPAdClose", &CSUtility::CPAdClose)
        .field("OpenAdBG", &CSUtility::OpenAdBG)
        .field("RateUsDialog", &CSUtility::RateUsDialog)
        .field("AdShowingAtTheMoment", &CSUtility::AdShowingAtTheMoment)
        .field("EnableQualityControl", &CSUtility::EnableQualityControl)
        .field("SDK_CP_Data", &CSUtility::SDK_CP_Data)
        .field("currentActiveSceneName", &CSUtility::currentActiveSceneName)
        .field("adTimerInter", &CSUtility::adTimerInter)
        .field("enableFirebaseLogs", &CSUtility::enableFirebaseLogs)
        .field("AdsSDKInitialized", &CSUtility::AdsSDKInitialized)
        .field("cpHasFailed", &CSUtility::cpHasFailed)
        .field("CpClosedBannerWasBeingShown", &CSUtility::CpClosedBannerWasBeingShown)
        .field("CPisBeingShown", &CSUtility::CPisBeingShown)
        .field("CpClosedBigBannerWasBeingShown", &CSUtility::CpClosedBigBannerWasBeingShown)
        .field("UserReviewLevelNo", &CSUtility::UserReviewLevelNo)
        .field("StartFirebaseInitialization", &CSUtility::StartFirebaseInitialization)
        .operation("hideBanner", &CSUtility::hideBanner)
        .operation("hideBigBanner", &CSUtility::hideBigBanner)
        .operation("showBigBanner", &CSUtility::showBigBannerAt)
        .operation("ShowInterestitial", &CSUtility::ShowInterestitialWithoutCallback)
        .operation("ShowRateUsDialog", &CSUtility::ShowRateUsDialogAt)
        .operation("setUserReviewValue", &CSUtility::setUserReviewValue)
        .operation("openReviewDialogByGoogle", &CSUtility::openReviewDialogByGoogle)
        .operation("showPrivacyOptionsForm", &CSUtility::showPrivacyOptionsForm)
        .operation("fetchCPData", &CSUtility::fetchCPData)
        .operation("onCPAdClosed", &CSUtility::onCPAdClosed)
        .operation("onAdCPClicked", &CSUtility::onAdCPClicked)
        .operation("logSimpleEvent", &CSUtility::logSimpleEvent);
}

}  // namespace yt
