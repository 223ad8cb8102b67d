/*
 * Connects the ad layer's settings to remote configuration and passes its events to analytics. The
 * start is a chain of callbacks: dependencies are checked, current settings are handed over as
 * defaults, values are fetched and activated, and accepted values are written back to the
 * components. One table of keys drives both directions, pairing each name with a rule for valid
 * values, a reader and a writer. `_FirebaseOkToUse` is set once the defaults are in place; until
 * then events are dropped and the typed getters return the caller's default.
 */
#include "ads/core/CSFirebase.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "ads/core/CSGooglePlayReviewManager.h"
#include "ads/core/CSUtility.h"
#include "ads/formats/CSBanners.h"
#include "ads/formats/CSOpenAds.h"
#include "platform/core/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/text/EngineText.h"

namespace yt {

namespace {

// The targets of the seventeen keys. A component that is missing reads as its
// creation defaults and takes no values.
struct Targets {
    // Must not be null: the table's functions use it unchecked, so callers of targets() test it
    // first. The other three may be null and are tested at each use.
    CSUtility* facade;
    CSOpenAds* openAds;
    CSBanners* banners;
    CSGooglePlayReviewManager* review;
};

// What a remote value must be for the layer to take it. A switch that reads
// neither true nor false, or a count that is not a number within its range,
// keeps the target's current value: the service would read it as false or 0,
// which could switch a feature, or the pacing, off unasked.
struct Accepted {
    // The kind also settles which type accept() returns: bool, std::int32_t or std::string. The
    // writers in the table rely on that match.
    enum class Kind { Boolean, Integer, Text };
    Kind kind;
    std::int32_t min = 0;  // integers: the range, both ends included
    std::int32_t max = 0;
};
constexpr Accepted kSwitch{Accepted::Kind::Boolean};
constexpr Accepted kText{Accepted::Kind::Text};
constexpr Accepted integer(std::int32_t min, std::int32_t max) { return {Accepted::Kind::Integer, min, max}; }

// Plain function pointers suffice because the table's lambdas capture nothing; all they work on
// comes in through Targets.
struct Key {
    const char* name;
    Accepted accepted;
    // The default handed to the service: the target's current value (or a fixed one).
    RemoteDefaults::Boxed (*current)(const Targets&);
    // Stores a value read after a fetch; it holds the type `accepted` names.
    void (*store)(const Targets&, const RemoteDefaults::Boxed&);
};

// std::get throws if the variant holds another type, so a row's writer has to agree with the kind
// in its `accepted`.
bool on(const RemoteDefaults::Boxed& v) { return std::get<bool>(v); }
std::int32_t count(const RemoteDefaults::Boxed& v) { return std::get<std::int32_t>(v); }

// The key table, in reading order.
const Key kKeys[] = {
    {"SDKEnableLogs", kSwitch, [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableLogs; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->EnableLogs = on(v); }},
    {"SDKTestMode", kSwitch, [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableTestMode; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->EnableTestMode = on(v); }},
    {"SDKUseTrippleIDs", kSwitch, [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->UseTrippleIDs; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->UseTrippleIDs = on(v); }},
    {"SDKDoubleBannerAds", kSwitch, [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->DoubleBannerAds; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->DoubleBannerAds = on(v); }},
    {"SDKEnableOpenAds", kSwitch, [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableOpenAds; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->EnableOpenAds = on(v); }},
    {"SDKMultipleOpenAds", kSwitch,
     [](const Targets& t) -> RemoteDefaults::Boxed { return t.openAds ? t.openAds->ShowMultipleOpenAds : true; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) {
         // Without the component the value is dropped, though it was still read and checked.
         if (t.openAds) t.openAds->ShowMultipleOpenAds = on(v);
     }},
    {"SDKEnableCrossPromo", kSwitch, [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableCrossPromo; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->EnableCrossPromo = on(v); }},
    {"SDKEnableCrossPromoIcon", kSwitch,
     [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableCrossPromoIcon; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->EnableCrossPromoIcon = on(v); }},
    // 0: never a cross-promotion turn.
    {"SDKCrossPromoCount", integer(0, 100),
     [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->CrossPromoCount; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->CrossPromoCount = count(v); }},
    {"SDKEnableQualityControl", kSwitch,
     [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->EnableQualityControl; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->EnableQualityControl = on(v); }},
    // Unreadable cross-promotion data is no data; the cross-promotion says so.
    {"SDK_CP_Data", kText, [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->SDK_CP_Data; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->SDK_CP_Data = std::get<std::string>(v); }},
    // Seconds; 0 switches the pacing off.
    {"SDK_adTimerInter", integer(0, 3600),
     [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->adTimerInter; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->adTimerInter = count(v); }},
    {"SDKisBannerAdaptive", kSwitch,
     [](const Targets& t) -> RemoteDefaults::Boxed { return t.banners ? t.banners->isBannerAdaptive : true; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) {
         if (t.banners) t.banners->isBannerAdaptive = on(v);
     }},
    {"SDKEnableFirebaseLogs", kSwitch,
     [](const Targets& t) -> RemoteDefaults::Boxed { return t.facade->enableFirebaseLogs; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->enableFirebaseLogs = on(v); }},
    // Seconds on the splash; 0 leaves it without waiting for an ad.
    {"SDKmaxWaitToShowOpenAd", integer(0, 30), [](const Targets&) -> RemoteDefaults::Boxed { return std::int32_t{7}; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) {
         // The key is taken as a whole number, while the field is a float.
         if (t.openAds) t.openAds->maxWaitToShowOpenAd = static_cast<float>(count(v));
     }},
    {"UserReviewLevelNo", integer(0, 1000), [](const Targets&) -> RemoteDefaults::Boxed { return std::int32_t{5}; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) { t.facade->UserReviewLevelNo = count(v); }},
    {"SDKEnableInAppReview", kSwitch,
     [](const Targets& t) -> RemoteDefaults::Boxed { return t.review ? t.review->EnableInAppReview : true; },
     [](const Targets& t, const RemoteDefaults::Boxed& v) {
         if (t.review) t.review->EnableInAppReview = on(v);
     }},
};

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has no first character to keep. Otherwise " on\r\n" has its first
    // at 1 and its last at 2, giving a length of 2 and the text "on".
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The remote text in an error line: short, and on one line.
std::string shown(const std::string& text) {
    constexpr std::size_t kMost = 40;
    // Cut by bytes: 41 or more become the first 40 and three dots, 43 in all.
    std::string out = text.size() > kMost ? text.substr(0, kMost) + "..." : text;
    // Line breaks and other control characters would otherwise split or garble the log line.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return out;
}

// The value the layer takes, or nothing with `why` set. Switches take the
// service's true texts and their counterparts; counts take any number the
// service reads (a fraction is cut off) within their range.
std::optional<RemoteDefaults::Boxed> accept(const Accepted& accepted, const RemoteValue& value, std::string& why) {
    const std::string& text = value.stringValue();
    switch (accepted.kind) {
        case Accepted::Kind::Text:
            // Taken as it is, blanks included, and never refused; an empty text replaces the
            // current value too.
            return text;
        case Accepted::Kind::Boolean: {
            std::string t = trimmed(text);
            // Through unsigned char, since std::tolower is undefined for negative values other
            // than EOF.
            std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
            // The whole trimmed text has to match: " Yes " is taken as true, "yes!" is refused.
            for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
                if (t == yes) return true;
            for (const char* no : {"0", "false", "f", "no", "n", "off"})
                if (t == no) return false;
            why = "is not true or false";
            return std::nullopt;
        }
        case Accepted::Kind::Integer: {
            const std::string t = trimmed(text);
            char* end = nullptr;
            // `end` stays null for empty text, so the test below asks for emptiness before it
            // looks at *end. The end test refuses trailing characters, as in "12s", and isfinite
            // refuses "nan" and "inf".
            const double d = t.empty() ? 0 : std::strtod(t.c_str(), &end);
            if (t.empty() || *end != '\0' || !std::isfinite(d) || d < accepted.min || d > accepted.max) {
                why = fmt::format("is not a number from {} to {}", accepted.min, accepted.max);
                return std::nullopt;
            }
            // The range was checked before the fraction is cut: with a range of 0 to 100, "12.9"
            // gives 12, but "100.5" and "-0.5" are refused. The check also guarantees that the
            // result fits the integer.
            return static_cast<std::int32_t>(std::trunc(d));
        }
    }
    return std::nullopt;
}

// The order the defaults collection is filled in (1-based rows of the table).
constexpr int kFillingOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10, 12, 17, 13, 14, 15, 16};

Targets targets(CSUtility* facade) {
    return {facade, CSOpenAds::Instance(), CSBanners::Instance(), CSGooglePlayReviewManager::Instance()};
}

}  // namespace

CSFirebase& CSFirebase::of(Engine& engine) { return engine.module<CSFirebase>(); }

void CSFirebase::log(const std::string& msg) {
    if (CSUtility* f = CSUtility::Instance()) f->log(msg);
}

// ---------------------------------------------------------------------------
// The start, one pass per run

void CSFirebase::InitializeFirebase() {
    // The callbacks of this chain hold `this`, so the object has to live until they have run.
    RemoteConfig::of(engine_).checkAndFixDependencies([this](DependencyStatus status) { onDependencies(status); });
}

void CSFirebase::onDependencies(DependencyStatus status) {
    CSUtility* facade = CSUtility::Instance();
    if (status != DependencyStatus::Available) {
        engine_.log().error(fmt::format("Could not resolve all Firebase dependencies: {}", dependencyStatusName(status)));
        // There will be no fetch on this path, so the setting is turned off and the open-ad start
        // flag, otherwise raised at the end of FetchComplete, is raised here.
        if (facade) facade->GetValuesFromFirebase = false;
        if (CSOpenAds* o = CSOpenAds::Instance()) o->CallFromFirebase_StartOpenAdFuntionality = true;
        return;
    }
    if (!facade) return;
    // Kept as a member because addCustomRemoteValuesToDefaults adds to the same collection later.
    defaults = std::make_unique<RemoteDefaults>();
    const Targets t = targets(facade);
    for (int row : kFillingOrder) {
        // Rows count from 1, so row 11, "SDK_CP_Data", is kKeys[10] and goes in before row 10. A
        // new table row must be listed in the filling order as well, or its key is fetched without
        // ever getting a default.
        const Key& k = kKeys[row - 1];
        defaults->set(k.name, k.current(t));
    }
    RemoteConfig::of(engine_).setDefaults(*defaults, [this] { onDefaultsSet(); });
}

void CSFirebase::onDefaultsSet() {
    // Set before the test for fetching, so analytics and the typed getters work even when remote
    // values are switched off.
    _FirebaseOkToUse = true;
    log("Firebase is ready");
    const CSUtility* facade = CSUtility::Instance();
    if (!facade || !facade->GetValuesFromFirebase) return;
    RemoteConfig::of(engine_).fetch(std::chrono::hours(12), [this](FetchTask task) { onFetched(task); });
}

void CSFirebase::onFetched(FetchTask task) {
    // The task is captured by value, as the activation callback may run after this method has
    // returned. The callback's bool is ignored; only an error stops the chain.
    RemoteConfig::of(engine_).activate([this, task](bool, std::optional<std::string> error) {
        if (error) return;  // no values applied, no start flag
        FetchComplete(task);
    });
}

// Stores the values first, then adjusts the interstitial timer, then lets open ads start. The
// timer step needs the new adTimerInter: with 30 stored and no ad shown yet, lastAdShownTime moves
// back 30 seconds, so that wait counts as already served.
void CSFirebase::FetchComplete(const FetchTask& fetchTask) {
    if (!fetchTask.isCompleted) return;
    // Looked up again, since the facade found at the start may be gone by the time the fetch ends.
    CSUtility* facade = CSUtility::Instance();
    if (!facade) return;
    const Targets t = targets(facade);
    RemoteConfig& remote = RemoteConfig::of(engine_);
    // Each key stands alone: a refused value is logged and skipped, and the rest are still
    // applied.
    for (const Key& k : kKeys) {
        const RemoteValue value = remote.getValue(k.name);
        std::string why;
        if (const auto v = accept(k.accepted, value, why)) {
            k.store(t, *v);
        } else {
            engine_.log().error(fmt::format("Remote value of {} {}: \"{}\"; the current value is kept", k.name, why,
                                            shown(value.stringValue())));
        }
    }

    // Read back from the components rather than from the service, so the log line shows what is in
    // force, including values kept after a refusal. The fallbacks match the defaults the table
    // gives for missing components.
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

    // With no full-screen ad shown yet, the interstitial time gate opens at
    // once. A fetch that comes late, after an ad, must not shorten the wait
    // that ad started.
    if (!facade->fullScreenAdShownThisRun() && !facade->isFullScreenAdOnScreen())
        facade->lastAdShownTime -= std::chrono::seconds(facade->adTimerInter);
    // Raised last, so whatever waits for it finds the fetched settings in place.
    if (t.openAds) t.openAds->CallFromFirebase_StartOpenAdFuntionality = true;
}

// ---------------------------------------------------------------------------
// Analytics

bool CSFirebase::eventsAllowed() {
    // Shared gate of both event methods; it logs the reason when it refuses. A missing facade does
    // not count as logging being switched off, so only readiness decides then.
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
    // An absent name or an empty value falls back to the bare event, so the event itself is not
    // lost. An empty string as name still counts as a name.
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
    // DefaultValue only covers the time before the service is ready. Afterwards the service's own
    // reading is returned, even for a key with no usable number.
    if (!_FirebaseOkToUse) return DefaultValue;
    const std::int64_t v = RemoteConfig::of(engine_).getValue(key).longValue();
    log("Getting Remote Value for Key: " + key + " Value:" + std::to_string(v));
    return v;
}

bool CSFirebase::getRemoteValuebool(const std::string& key, bool DefaultValue) {
    // Follows the same readiness rule as getRemoteLong, with the service's reading of true and
    // false. The strict word lists in accept() do not apply here.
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
    // Held as a string of its own, so the result does not depend on the temporary value object.
    std::string v = RemoteConfig::of(engine_).getValue(key).stringValue();
    log("Getting Remote Value for Key: " + key + " Value:" + DefaultValue);
    return v;
}

void CSFirebase::addCustomRemoteValuesToDefaults(const std::function<void(RemoteDefaults&)>& customRemoteValuesFuntion) {
    // Both conditions are needed: the collection is created in onDependencies, while the flag
    // follows only when the service reports the defaults set. A call before that adds nothing and
    // is not queued for later.
    if (!defaults || !_FirebaseOkToUse) {
        log("CustomRemote Funtion is Null, is this intentional?");
        return;
    }
    // Calling an empty std::function would throw, so it is tested first. The function writes
    // straight into the kept collection.
    if (customRemoteValuesFuntion) customRemoteValuesFuntion(*defaults);
    log("CustomRemoteValuesAdded");
}

}  // namespace yt
