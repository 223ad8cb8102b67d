// CSUtility: the facade of the advertising and analytics layer. Game code
// reaches the layer only through `Instance()` and the public operations below,
// which forward to the component that serves them. The facade also owns the
// layer's settings (switches, the eighteen ad-unit identifiers: three tiers of
// six formats, the interstitial interval, the cross-promotion data, scene
// names, its own panels), starts the
// layer (consent, the advertising service, the remote configuration) and runs
// the cross-promotion interstitial.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/core/CPTexture.h"
#include "platform/core/Component.h"
#include "platform/core/Picture.h"
#include "platform/core/Ref.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/services/AdTypes.h"
#include "platform/services/RemoteDefaults.h"
#include "platform/time/Time.h"

namespace yt {

class Button;
class ConsentForm;
class Image;
class Text;
struct FormError;

class CSUtility final : public Component {
public:
    using Callback = std::function<void()>;
    using RemoteDefaultsFunction = std::function<void(RemoteDefaults&)>;

    // Fields, in declaration order. "Scene" fields are set on the facade's object.
    std::string SplashSceneName;            // scene
    std::string MainMenuSceneName;          // scene
    bool GetValuesFromFirebase = true;      // scene
    bool EnableLogs = true;                 // scene; remote "SDKEnableLogs"
    bool EnableTestMode = false;            // scene; remote "SDKTestMode"
    bool UseTrippleIDs = true;              // scene; remote "SDKUseTrippleIDs"
    bool DoubleBannerAds = false;           // scene; remote "SDKDoubleBannerAds"
    bool EnableOpenAds = true;              // remote "SDKEnableOpenAds"
    bool EnableCrossPromo = false;          // scene; remote "SDKEnableCrossPromo"
    bool EnableCrossPromoIcon = false;      // scene; remote "SDKEnableCrossPromoIcon"
    std::int32_t CrossPromoCount = 2;       // remote "SDKCrossPromoCount"
    bool EnableBannerOnInit = false;        // scene
    bool EnableRewardedInterestitial = false;  // scene
    std::string OpenAdIDHigh, OpenAdIDMed, OpenAdIDLow;
    std::string SimpleBannerIdHigh, SimpleBannerIdMed, SimpleBannerIdLow;
    std::string BigBannerIdHigh, BigBannerIdMed, BigBannerIdLow;
    std::string InterestitialIdHigh, InterestitialIdMed, InterestitialIdLow;
    std::string RewardedVideoIdHigh, RewardedVideoIdMed, RewardedVideoIdLow;
    std::string RewardedInterestitialIdHigh, RewardedInterestitialIdMed, RewardedInterestitialIdLow;
    Ref<SceneObject> CPInter;               // scene: the cross-promotion interstitial panel
    Ref<Image> CPImage;                     // scene: its picture
    Ref<Image> CPImageClickable;            // scene: the picture's click area (carries a button)
    Ref<SceneObject> crossImage;            // scene: the close cross
    Ref<SceneObject> CrossAdTimer;          // scene: holder of the countdown
    Ref<Text> timerText;                    // scene: countdown digits
    Ref<Button> CPAdClose;                  // scene: the close button
    Ref<SceneObject> OpenAdBG;              // scene: backdrop behind an app-open ad
    Ref<SceneObject> RateUsDialog;          // scene: the in-game rating dialog
    bool AdShowingAtTheMoment = false;
    bool EnableQualityControl = false;      // scene; remote "SDKEnableQualityControl"
    std::string SDK_CP_Data;                // remote "SDK_CP_Data"
    std::string currentActiveSceneName;
    Time::UtcTime lastAdShownTime;          // the moment of creation
    std::int32_t adTimerInter = 30;         // remote "SDK_adTimerInter"
    bool enableFirebaseLogs = true;         // remote "SDKEnableFirebaseLogs"
    bool AdsSDKInitialized = false;
    bool cpHasFailed = false;
    bool CpClosedBannerWasBeingShown = false;
    bool CPisBeingShown = false;
    bool CpClosedBigBannerWasBeingShown = false;
    std::int32_t UserReviewLevelNo = 5;     // scene; remote "UserReviewLevelNo"

    // The recorded facade (see the singleton rule in Instance()).
    static CSUtility* Instance();

    // Hooks.
    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onApplicationFocus(bool focus) override;

    // Start-up.
    void initCSUtility(const AdSize& DefaultBannerSize, AdPosition DefaultBannerPosition, bool isDefaultBannerAdaptive);
    void setSDKInitCallback(Callback callback) { SDKInitSuccessCallback = std::move(callback); }
    void setCustomRemoteValues(RemoteDefaultsFunction function) { customRemoteValuesFuntion = std::move(function); }
    bool isSDKInitialized() const { return AdsSDKInitialized; }
    bool getTestMode() const { return EnableTestMode; }
    // Every format's load request: it carries the consent status the consent
    // service reports now and asks for personalised ads only where consent is
    // not required or the person answered the form with "Consent".
    AdRequest newAdRequest() const;
    // Consent applies here: the settings panel offers "Privacy options", which
    // shows the consent form again; a changed answer applies to the next request.
    bool privacyOptionsRequired() const;
    void showPrivacyOptionsForm();

    // Banners.
    bool canShowDoubleBanners() const { return DoubleBannerAds; }
    void ShowBanner(const AdSize& adSize, AdPosition bannerPosition, bool overRideFirebaseSize);
    void showBigBanner(AdPosition bigBannerPosition);
    void hideBanner();
    void hideBigBanner();
    // The large banner is wanted on screen now, and where.
    bool bigBannerWanted() const;
    AdPosition bigBannerPosition() const;

    // Full-screen formats.
    bool ShowInterestitial(Callback interAdClosed = nullptr);
    void showRewardedVideoAds(Callback rewardedAdCompleted, Callback rewardedFailedCallback);
    void showRewardedIntertitial(Callback rewardedInterestitalCompleted, Callback rewardedInterestitalNotCompleted,
                                 Callback rewardedInterFailedCallback);
    bool isRewardedVideoAvailable() const;
    bool isRewardedInterestitialAvailble() const;

    // Analytics and remote configuration.
    void logSimpleEvent(const std::string& eventName);
    void logParameterizedEvent(const std::string& eventName, const std::optional<std::string>& parameterName,
                               const std::string& parameterValue);
    std::int64_t getRemoteLong(const std::string& key, std::int64_t DefaultValue);
    bool getRemoteValuebool(const std::string& key, bool DefaultValue);
    double getValueDouble(const std::string& key, double DefaultValue);
    std::string getValueString(const std::string& key, const std::string& DefaultValue);

    // Pacing and rating.
    bool canShowInterBecauseOfTimeCheck();
    // A full-screen ad opened or closed: the time gate counts from now. Every
    // format stamps through here, so the layer knows whether any full-screen
    // ad has been on screen in this run.
    void stampLastAdShownTime();
    bool fullScreenAdShownThisRun() const { return fullScreenAdShown_; }
    // A full-screen ad of the layer is on screen, counted from its show
    // request: an interstitial or a rewarded format (from the request to the
    // service until its close or failed-to-show answer), the cross-promotion
    // interstitial, or an app-open ad. No second full-screen ad opens over it,
    // and a request in that time uses up nothing that is held.
    bool isFullScreenAdOnScreen() const;
    // The interstitial or rewarded format whose show was asked of the service
    // and has not answered yet with a close or a failure to show.
    void fullScreenShowAsked(AdFormat format) { pendingShow_ = format; }
    void fullScreenShowOver() { pendingShow_.reset(); }
    std::optional<AdFormat> pendingShow() const { return pendingShow_; }
    void ShowRateUsDialog(std::int32_t currentGameLevel);
    void setUserReviewValue(std::int32_t value);
    void openReviewDialogByGoogle() { flg_openGoogleReviewDialog = true; }

    // Cross-promotion.
    void fetchCPData();
    // The icon pictures, or nothing when none has arrived.
    const std::vector<CPTexture>* getIconCPData() const;
    bool internalShowCPAd();
    void onAdCPShown();
    void onCPAdClosed();
    void onAdCPClicked();
    // For inspection (tests, the desktop front end).
    const std::vector<CPTexture>& interstitialPictures() const { return interCPFinalData; }
    int countdown() const { return timer; }
    std::int32_t cpInterIndex() const { return CpInterIndex; }

    // Every line of the layer goes through here ("CustomUtilitiesSettings: " + msg).
    void log(const std::string& msg);

    static void describe(TypeBuilder<CSUtility>& t);

private:
    // Start-up steps.
    void initAdsSDKs();
    void onAdsSdkReady();
    void OnConsentInfoUpdated(const std::optional<FormError>& error);
    void OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const std::optional<FormError>& error);
    void OnShowForm(const std::optional<FormError>& error);
    void OnSceneLoaded();
    std::int32_t getUserReviewValue();

    // Cross-promotion sequences.
    Sequence setCPTexture(std::string url, std::function<void(std::shared_ptr<const Picture>)> mCallBack);
    Sequence startAdCloseTimer();
    const CPTexture* currentCPRecord();
    void showTimer();

    // Operations for scene controls and scripts, by name.
    void ShowRateUsDialogAt(int level) { ShowRateUsDialog(level); }
    void ShowInterestitialWithoutCallback() { ShowInterestitial(nullptr); }
    void showBigBannerAt(int position) { showBigBanner(static_cast<AdPosition>(position)); }

    static Ref<CSUtility> _Instance;

    const std::string sdkVersion = "5.5";
    std::int32_t CpInterIndex = 0;
    bool logOnce = true;
    RemoteDefaultsFunction customRemoteValuesFuntion;
    Callback SDKInitSuccessCallback;
    bool StartFirebaseInitialization = false;
    std::shared_ptr<ConsentForm> _consentForm;
    bool flg_openGoogleReviewDialog = false;
    std::vector<CPTexture> interCPFinalData;
    std::vector<CPTexture> IconCPFinalData;
    bool CPDataReady = false;
    CPTexture interTexture;
    CPTexture IconTexture;
    std::int32_t timer = 0;
    SequenceHandle cpCountdown_;

    int sceneLoadedConnection_ = 0;
    bool adsStartPending_ = false;   // one start of the advertising service at a time
    bool fullScreenAdShown_ = false;
    std::optional<AdFormat> pendingShow_;
    bool privacyFormPending_ = false;
    int closeListener_ = 0;
    int clickListener_ = 0;
};

}  // namespace yt
