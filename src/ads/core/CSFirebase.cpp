#include "ads/core/CSFirebase.h"

#include <fmt/format.h>

#include <chrono>

#include "ads/core/CSGooglePlayReviewManager.h"
#include "ads/core/CSUtility.h"
#include "ads/formats/CSBanners.h"
#include "ads/formats/CSOpenAds.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineText.h"
#include "platform/core/RunStatic.h"
#include "platform/services/Analytics.h"

namespace yt {

namespace {

RunStatic<std::shared_ptr<CSFirebase>> instance{nullptr};

// The targets of the seventeen keys. A component that is missing reads as its
// creation defaults and takes no values.
struct Targets {
    CSUtility* facade;
    CSOpenAds* openAds;
    CSBanners* banners;
    CSGooglePlayReviewManager* review;
};

struct Key {
    const char* name;
    // The default handed to the service: the target's current value (or a fixed one).
    RemoteDefaults::Boxed (*current)(const Targets&);
    // Stores the value read after a fetch.
    void (*store)(const Targets&, const RemoteValue&);
};

std::int32_t low32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// The key table, in reading order.
const Key kKeys[] = {
    {"SDKEnableLogs", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableLogs; },
     [](const Targets& t, const RemoteValue& v) { t.facade->EnableLogs = v.booleanValue(); }},
    {"SDKTestMode", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableTestMode; },
     [](const Targets& t, const RemoteValue& v) { t.facade->EnableTestMode = v.booleanValue(); }},
    {"SDKUseTrippleIDs", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->UseTrippleIDs; },
     [](const Targets& t, const RemoteValue& v) { t.facade->UseTrippleIDs = v.booleanValue(); }},
    {"SDKDoubleBannerAds", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->DoubleBannerAds; },
     [](const Targets& t, const RemoteValue& v) { t.facade->DoubleBannerAds = v.booleanValue(); }},
    {"SDKEnableOpenAds", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableOpenAds; },
     [](const Targets& t, const RemoteValue& v) { t.facade->EnableOpenAds = v.booleanValue(); }},
    {"SDKMultipleOpenAds", [](const Targets& t) -> RemoteDefaults::Boxed { return t.openAds ? t.openAds->ShowMultipleOpenAds : true; },
     [](const Targets& t, const RemoteValue& v) {
         if (t.openAds) t.openAds->ShowMultipleOpenAds = v.booleanValue();
     }},
    {"SDKEnableCrossPromo", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableCrossPromo; },
     [](const Targets& t, const RemoteValue& v) { t.facade->EnableCrossPromo = v.booleanValue(); }},
    {"SDKEnableCrossPromoIcon", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableCrossPromoIcon; },
     [](const Targets& t, const RemoteValue& v) { t.facade->EnableCrossPromoIcon = v.booleanValue(); }},
    {"SDKCrossPromoCount", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->CrossPromoCount; },
     [](const Targets& t, const RemoteValue& v) { t.facade->CrossPromoCount = low32(v.longValue()); }},
    {"SDKEnableQualityControl", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableQualityControl; },
     [](const Targets& t, const RemoteValue& v) { t.facade->EnableQualityControl = v.booleanValue(); }},
    {"SDK_CP_Data", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->SDK_CP_Data; },
     [](const Targets& t, const RemoteValue& v) { t.facade->SDK_CP_Data = v.stringValue(); }},
    {"SDK_adTimerInter", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->adTimerInter; },
     [](const Targets& t, const RemoteValue& v) { t.facade->adTimerInter = low32(v.longValue()); }},
    {"SDKisBannerAdaptive", [](const Targets& t) -> RemoteDefaults::Boxed { return t.banners ? t.banners->isBannerAdaptive : true; },
     [](const Targets& t, const RemoteValue& v) {
         if (t.banners) t.banners->isBannerAdaptive = v.booleanValue();
     }},
    {"SDKEnableFirebaseLogs", [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->enableFirebaseLogs; },
     [](const Targets& t, const RemoteValue& v) { t.facade->enableFirebaseLogs = v.booleanValue(); }},
    {"SDKmaxWaitToShowOpenAd", [](const Targets&) -> RemoteDefaults::Boxed { return std::int32_t{7}; },
     [](const Targets& t, const RemoteValue& v) {
         if (t.openAds) t.openAds->maxWaitToShowOpenAd = static_cast<float>(v.longValue());
     }},
    {"UserReviewLevelNo", [](const Targets&) -> RemoteDefaults::Boxed { return std::int32_t{5}; },
     [](const Targets& t, const RemoteValue& v) { t.facade->UserReviewLevelNo = low32(v.longValue()); }},
    {"SDKEnableInAppReview", [](const Targets& t) -> RemoteDefaults::Boxed { return t.review ? t.review->EnableInAppReview : true; },
     [](const Targets& t, const RemoteValue& v) {
         if (t.review) t.review->EnableInAppReview = v.booleanValue();
     }},
};

// The order the defaults collection is filled in (1-based rows of the table).
constexpr int kFillingOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10, 12, 17, 13, 14, 15, 16};

Targets targets(CSUtility* facade) {
    return {facade, CSOpenAds::Instance(), CSBanners::Instance(), CSGooglePlayReviewManager::Instance()};
}

}  // namespace

CSFirebase& CSFirebase::Instance() {
    std::shared_ptr<CSFirebase>& one = instance.get();
    if (!one) one = std::make_shared<CSFirebase>(Engine::current());
    return *one;
}

void CSFirebase::log(const std::string& msg) {
    if (CSUtility* f = CSUtility::Instance()) f->log(msg);
}

// ---------------------------------------------------------------------------
// The start, one pass per run

void CSFirebase::InitializeFirebase() {
    RemoteConfig::of(engine_).checkAndFixDependencies([this](DependencyStatus status) { onDependencies(status); });
}

void CSFirebase::onDependencies(DependencyStatus status) {
    CSUtility* facade = CSUtility::Instance();
    if (status != DependencyStatus::Available) {
        engine_.log().error(fmt::format("Could not resolve all Firebase dependencies: {}", dependencyStatusName(status)));
        if (facade) facade->GetValuesFromFirebase = false;
        if (CSOpenAds* o = CSOpenAds::Instance()) o->CallFromFirebase_StartOpenAdFuntionality = true;
        return;
    }
    if (!facade) return;
    defaults = std::make_unique<RemoteDefaults>();
    const Targets t = targets(facade);
    for (int row : kFillingOrder) {
        const Key& k = kKeys[row - 1];
        defaults->set(k.name, k.current(t));
    }
    RemoteConfig::of(engine_).setDefaults(*defaults, [this] { onDefaultsSet(); });
}

void CSFirebase::onDefaultsSet() {
    _FirebaseOkToUse = true;
    log("Firebase is ready");
    const CSUtility* facade = CSUtility::Instance();
    if (!facade || !facade->GetValuesFromFirebase) return;
    RemoteConfig::of(engine_).fetch(std::chrono::hours(12), [this](FetchTask task) { onFetched(task); });
}

void CSFirebase::onFetched(FetchTask task) {
    RemoteConfig::of(engine_).activate([this, task](bool, std::optional<std::string> error) {
        if (error) return;  // no values applied, no start flag
        FetchComplete(task);
    });
}

void CSFirebase::FetchComplete(const FetchTask& fetchTask) {
    if (!fetchTask.isCompleted) return;
    CSUtility* facade = CSUtility::Instance();
    if (!facade) return;
    const Targets t = targets(facade);
    RemoteConfig& remote = RemoteConfig::of(engine_);
    for (const Key& k : kKeys) k.store(t, remote.getValue(k.name));

    const bool multiple = t.openAds ? t.openAds->ShowMultipleOpenAds : true;
    const bool adaptive = t.banners ? t.banners->isBannerAdaptive : true;
    const float maxWait = t.openAds ? t.openAds->maxWaitToShowOpenAd : 7.0f;
    const bool review = t.review ? t.review->EnableInAppReview : true;
    using E = EngineText;
    log("FirebaseFetchData:Complete: EnableLogs:" + E::boolean(facade->EnableLogs) +
        " TestMode:" + E::boolean(facade->EnableTestMode) + " UTI:" + E::boolean(facade->UseTrippleIDs) +
        " MoreBanner: " + E::boolean(facade->DoubleBannerAds) + " EnableCP: " + E::boolean(facade->EnableCrossPromo) +
        " CrossPromoCount: " + std::to_string(facade->CrossPromoCount) + " MultipleOpenAds: " + E::boolean(multiple) +
        " QC: " + E::boolean(facade->EnableQualityControl) + " OAds:" + E::boolean(facade->EnableOpenAds) +
        " CPICN: " + E::boolean(facade->EnableCrossPromoIcon) + "AdTimer: " + std::to_string(facade->adTimerInter) +
        "S isBannerAdaptive" + E::boolean(adaptive) + " enableFirebaseLogs:" + E::boolean(facade->enableFirebaseLogs) +
        " maxWaitToShowOpenAd:" + E::number(maxWait) + " EnableReview:" + E::boolean(review) +
        "UserReviewLevelNo:" + std::to_string(facade->UserReviewLevelNo));

    // With no full-screen ad shown yet, the interstitial time gate opens at once.
    facade->lastAdShownTime -= std::chrono::seconds(facade->adTimerInter);
    if (t.openAds) t.openAds->CallFromFirebase_StartOpenAdFuntionality = true;
}

// ---------------------------------------------------------------------------
// Analytics

bool CSFirebase::eventsAllowed() {
    const CSUtility* facade = CSUtility::Instance();
    if (facade && !facade->enableFirebaseLogs) {
        log("Firebase Custom Logs are Disabled. No Custom event will be logged.");
        return false;
    }
    if (!_FirebaseOkToUse) {
        log("Firebase is not Ready to use for Analytics.");
        return false;
    }
    return true;
}

void CSFirebase::logSimpleEvent(const std::string& eventName) {
    if (!eventsAllowed()) return;
    Analytics::of(engine_).logEvent(eventName);
    log("FBEvent Loged: " + eventName);
}

void CSFirebase::logParameterizedEvent(const std::string& eventName, const std::optional<std::string>& parameterName,
                                       const std::string& parameterValue) {
    if (!eventsAllowed()) return;
    if (!parameterName || parameterValue.empty()) {
        Analytics::of(engine_).logEvent(eventName);
        return;
    }
    Analytics::of(engine_).logEvent(eventName, *parameterName, parameterValue);
    log("FBEvent Loged Parameterized: " + eventName + " " + *parameterName + " " + parameterValue);
}

// ---------------------------------------------------------------------------
// Typed getters

std::int64_t CSFirebase::getRemoteLong(const std::string& key, std::int64_t DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    const std::int64_t v = RemoteConfig::of(engine_).getValue(key).longValue();
    log("Getting Remote Value for Key: " + key + " Value:" + std::to_string(v));
    return v;
}

bool CSFirebase::getRemoteValuebool(const std::string& key, bool DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    const bool v = RemoteConfig::of(engine_).getValue(key).booleanValue();
    log("Getting Remote Value for Key: " + key + " Value:" + EngineText::boolean(v));
    return v;
}

double CSFirebase::getValueDouble(const std::string& key, double DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    const double v = RemoteConfig::of(engine_).getValue(key).doubleValue();
    log("Getting Remote Value for Key: " + key + " Value:" + EngineText::number(DefaultValue));
    return v;
}

std::string CSFirebase::getValueString(const std::string& key, const std::string& DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    std::string v = RemoteConfig::of(engine_).getValue(key).stringValue();
    log("Getting Remote Value for Key: " + key + " Value:" + DefaultValue);
    return v;
}

void CSFirebase::addCustomRemoteValuesToDefaults(const std::function<void(RemoteDefaults&)>& customRemoteValuesFuntion) {
    if (!defaults || !_FirebaseOkToUse) {
        log("CustomRemote Funtion is Null, is this intentional?");
        return;
    }
    if (customRemoteValuesFuntion) customRemoteValuesFuntion(*defaults);
    log("CustomRemoteValuesAdded");
}

}  // namespace yt
