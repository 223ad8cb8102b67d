// CSOpenAds: app-open ads at start-up, while the splash scene is on screen, and
// on return to the foreground; it also ends the splash scene by loading the
// main menu. Driven by hand-over flags that its every-frame work consumes in a
// fixed order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/services/AdTypes.h"
#include "platform/services/FullScreenAd.h"
#include "platform/time/Time.h"

namespace yt {

class CSOpenAds final : public Component {
public:
    bool ShowMultipleOpenAds = true;      // remote "SDKMultipleOpenAds"
    Time::UtcTime loadTime;
    float maxWaitToShowOpenAd = 7;        // remote "SDKmaxWaitToShowOpenAd"
    bool showOpenAds3rdPartyDependancy = true;
    bool CallFromFirebase_StartOpenAdFuntionality = false;

    static CSOpenAds* Instance();

    void awake() override;
    void update() override;

    void LoadOpenAds();
    void showOpenAds();
    void checkForOpenAdsOnStateChanged(bool focus);
    void startSceneWaitCoroutine();
    void stopSceneWaitCoroutines();
    // The consent step is over (whatever its outcome): the splash's own
    // give-up wait may begin.
    void consentStepOver();

    // An app-open ad is on screen, from its show request (backdrop up) until
    // it closes, fails to show or turns out not showable.
    bool isOpenAdOnScreen() const { return openAdUp_; }

    // For inspection.
    std::shared_ptr<FullScreenAd> held() const { return Openad; }
    std::int32_t tier() const { return CurrentOpenAdID; }
    bool showing() const { return isShowingOpenAd; }

    static void describe(TypeBuilder<CSOpenAds>& t);

private:
    void InternalOpeanAdOnStartup();
    bool IsOpenAdAvailable();
    bool shouldShowOpenAdOnAppStateChanged();
    bool splashIsActive() const;
    bool otherFullScreenAdOnScreen() const;
    void loadMainMenu();
    void onLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error);
    void showOpenAdInternal();
    void restoreBanners();
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const AdError& args);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(const AdValue& args);
    Sequence MaxWaitToSwitchScenes();
    Sequence showOpenAdInternalCoroutine(double delay);
    Sequence giveUpOnSplash();
    void log(const std::string& msg);

    static Ref<CSOpenAds> _Instance;

    std::shared_ptr<FullScreenAd> Openad;
    bool isShowingOpenAd = false;
    bool OpenAdDismissed = false;
    std::int32_t CurrentOpenAdID = 1;
    std::string _OpenAdID;
    bool openAdIsShownOnceOnStart = false;
    SequenceHandle AdWaitCoroutine;
    bool flg_LoadOpenAd = false;
    bool flg_showOpenAd = false;
    bool flg_stopSceneWaitCoroutines = false;
    bool flowStarted_ = false;
    bool mainMenuAsked_ = false;
    bool giveUpStarted_ = false;
    bool openAdUp_ = false;
    int handlers_[5] = {0, 0, 0, 0, 0};
};

}  // namespace yt
