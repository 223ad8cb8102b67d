/*
 * Builds a picture of the ad layer from two sources: tallies counted from the ad service's
 * signals, and the present state of the ad components, read at each call. attach() has to run
 * before the first load, or earlier requests are missing from the counts. formats() turns the
 * tallies into states and then corrects them with what is waiting to retry or on screen; pacing(),
 * consent() and remoteValues() keep nothing between calls. lines() joins all four into text. The
 * actions at the end pass through service settings or the facade and return an empty string or a
 * message.
 */
#include "app/AdInspector.h"

#include <chrono>

#include <fmt/format.h>

#include "ads/core/CSFirebase.h"
#include "ads/core/CSUtility.h"
#include "ads/core/PublisherEvents.h"
#include "ads/formats/CSInterestitials.h"
#include "ads/formats/CSOpenAds.h"
#include "ads/formats/CSRewardedInterestitial.h"
#include "ads/formats/CSRewardedVideo.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/services/Consent.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServiceSettings.h"

namespace yt {

// The position in this list is the format's number throughout: indexOf(), kCrossPromotion, the
// tallies and the cases of showNow() all depend on it, so a change of order must be made in all of
// them.
const std::array<const char*, AdInspector::kFormats> AdInspector::kFormatNames = {
    "banner", "bigBanner", "interstitial", "appOpen", "rewarded", "rewardedInterstitial", "crossPromotion"};

namespace {

// The last index, after the six formats that the ad service loads. indexOf() does not return it,
// so its tally stays untouched and formats() fills the entry from the facade instead.
constexpr int kCrossPromotion = 6;
constexpr double kAppOpenLifetimeHours = 4;  // a held app-open ad is shown only this long after its load

// Written out case by case so that the numbers do not depend on the order in which AdFormat
// declares its values.
int indexOf(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return 0;
        case AdFormat::BigBanner: return 1;
        case AdFormat::Interstitial: return 2;
        case AdFormat::AppOpen: return 3;
        case AdFormat::Rewarded: return 4;
        case AdFormat::RewardedInterstitial: return 5;
    }
    return 0;
}

// Signed: negative when `to` lies before `from`.
double secondsBetween(Time::UtcTime from, Time::UtcTime to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

AdInspector& AdInspector::of(Engine& engine) { return engine.module<AdInspector>(); }

// An exact, case-sensitive match: "bigBanner" gives 1, "bigbanner" gives -1.
int AdInspector::formatIndex(const std::string& name) {
    for (int i = 0; i < kFormats; ++i)
        if (name == kFormatNames[static_cast<std::size_t>(i)]) return i;
    return -1;
}

// The return after the switch is reached only by a number cast to State that is none of its
// values.
const char* AdInspector::stateName(State state) {
    switch (state) {
        case State::Idle: return "idle";
        case State::Loading: return "loading";
        case State::Loaded: return "loaded";
        case State::Showing: return "showing";
        case State::Failed: return "failed";
        case State::WaitingToRetry: return "waiting to retry";
    }
    return "idle";
}

void AdInspector::attach() {
    // A second connection would count each request, fill and show twice.
    if (attached_) return;
    attached_ = true;
    AdService& ads = AdService::of(engine_);
    ads.loadRequested.connect([this](const AdService::LoadRequest& r) {
        Tally& t = tallies_[static_cast<std::size_t>(indexOf(r.format))];
        ++t.requests;
        // A count and not a flag, since several loads of one format may be out at once; the format
        // reads as loading until the last is answered.
        ++t.pending;
        t.unitId = r.adUnitId;
        t.tier = PublisherEvents::tierOf(r.format, r.adUnitId);
    });
    ads.loadAnswered.connect([this](const AdService::LoadRequest& r, const AdService::LoadAnswer& answer) {
        Tally& t = tallies_[static_cast<std::size_t>(indexOf(r.format))];
        // An answer can belong to a load asked for before attach(); the check keeps the count from
        // going below zero.
        if (t.pending > 0) --t.pending;
        // Stamped for fills and failures alike, so its meaning depends on the state shown beside
        // it.
        t.since = engine_.time().realTime();
        // A failed answer clears this too, even if an earlier load had brought an ad.
        t.held = answer.filled;
        if (answer.filled) {
            ++t.fills;
            t.failuresInARow = 0;
        } else {
            ++t.failuresInARow;
            // Kept after a later fill; failuresInARow tells whether the error is still current.
            t.lastError = answer.error;
        }
    });
    ads.showOpened.connect([this](const AdService::Showing& s) {
        Tally& t = tallies_[static_cast<std::size_t>(indexOf(s.format))];
        ++t.shows;
        // A banner view stays on screen with its ad; a full-screen ad is used up.
        if (s.format != AdFormat::Banner && s.format != AdFormat::BigBanner) t.held = false;
    });
}

// Works in layers, each overriding the one before: the tallies, then the planned retries, then
// what is on screen. The cross-promotion entry is filled last, from other sources.
std::vector<AdInspector::Format> AdInspector::formats() const {
    const AdService& ads = AdService::of(engine_);
    std::vector<Format> out;
    for (int i = 0; i < kFormats; ++i) {
        const Tally& t = tallies_[static_cast<std::size_t>(i)];
        Format f{.name = kFormatNames[static_cast<std::size_t>(i)],
                 .tier = t.tier,
                 .unitId = t.unitId,
                 .state = State::Idle,
                 .since = t.since,
                 .lastError = t.lastError,
                 .failuresInARow = t.failuresInARow,
                 .retryIn = std::nullopt,
                 .requests = t.requests,
                 .fills = t.fills,
                 .shows = t.shows};
        // The order decides: a load that is out wins over a held ad, and a held ad over past
        // failures. With pending 1 and held true the state is Loading.
        if (t.pending > 0) f.state = State::Loading;
        else if (t.held) f.state = State::Loaded;
        else if (t.failuresInARow > 0) f.state = State::Failed;
        out.push_back(std::move(f));
    }
    // A format whose every load failed and that the layer will load again later.
    const auto retrying = [&](const char* name, const AdRetry* retry) {
        Format& f = out[static_cast<std::size_t>(formatIndex(name))];
        // Only a Failed entry is changed, so a format with a load out or an ad in hand keeps that
        // state even if its retry is still waiting.
        if (retry && retry->waiting() && f.state == State::Failed) f.state = State::WaitingToRetry;
    };
    if (const CSInterestitials* c = CSInterestitials::Instance()) retrying("interstitial", &c->retry());
    if (const CSRewardedVideo* c = CSRewardedVideo::Instance()) retrying("rewarded", &c->retry());
    if (const CSRewardedInterestitial* c = CSRewardedInterestitial::Instance())
        retrying("rewardedInterstitial", &c->retry());
    // Comes after the states from the tallies, because a format can be on screen while its next ad
    // is already loading, and Showing is what should be seen.
    if (const auto ad = ads.adOnScreen()) out[static_cast<std::size_t>(indexOf(ad->format()))].state = State::Showing;
    for (const auto& banner : ads.visibleBanners())
        out[static_cast<std::size_t>(indexOf(banner->format()))].state = State::Showing;

    // The layer's own interstitial: its pictures are its loads, the events of its shows its shows.
    Format& cp = out[kCrossPromotion];
    cp.since = -1;  // its pictures come with the remote values, not at a load's answer
    if (const CSUtility* facade = CSUtility::Instance()) {
        const auto& pictures = facade->interstitialPictures();
        // Each picture counts as one request and one fill, so the two numbers are equal here.
        cp.requests = cp.fills = static_cast<int>(pictures.size());
        const auto index = static_cast<std::size_t>(facade->cpInterIndex());
        // A negative index turns into a huge number in the cast to size_t, so this single
        // comparison rules out both ends, and an empty list as well.
        if (index < pictures.size()) cp.unitId = pictures[index].id;
        if (facade->CPisBeingShown) cp.state = State::Showing;
        else if (!pictures.empty()) cp.state = State::Loaded;
    }
    // Shows are counted from the analytics record: "CP_Inter_2_Shown" counts, "CP_Inter_2_Clicked"
    // does not. The whole record is read again at each call.
    for (const AnalyticsEvent& e : Analytics::of(engine_).events())
        if (e.name.starts_with("CP_Inter_") && e.name.ends_with("_Shown")) ++cp.shows;
    return out;
}

std::vector<std::string> AdInspector::pacing() const {
    std::vector<std::string> out;
    const CSUtility* facade = CSUtility::Instance();
    if (!facade) return {"no ad layer in this run"};
    const Time::UtcTime now = engine_.time().utcNow();
    // Until the first full-screen ad closes, the layer keeps its clock set back so the gate is open.
    const std::string onScreen = facade->isFullScreenAdOnScreen() ? "a full-screen ad is on screen; " : "";
    if (facade->fullScreenAdShownThisRun()) {
        const double since = secondsBetween(facade->lastAdShownTime, now);
        // The gate opens at exactly the set time: with 30 s, 30.0 is open and 29.9 shut. The
        // comparison uses the unrounded value, so 29.96 prints as 30.0 and still reads shut.
        out.push_back(fmt::format("{}last full-screen ad: {:.1f} s ago; interstitial gate {} s: {}", onScreen, since,
                                  facade->adTimerInter, since >= facade->adTimerInter ? "open" : "shut"));
    } else {
        out.push_back(fmt::format("{}no full-screen ad closed yet this run; interstitial gate {} s: open", onScreen,
                                  facade->adTimerInter));
    }
    // This line and the app-open line appear only when their component exists, so the number of
    // lines varies.
    if (const CSInterestitials* inters = CSInterestitials::Instance())
        out.push_back(fmt::format("cross-promotion: {} of {} interstitials since the last one ({})",
                                  inters->shownSinceCrossPromotion(), facade->CrossPromoCount,
                                  facade->EnableCrossPromo ? "on" : "off"));
    if (const CSOpenAds* open = CSOpenAds::Instance()) {
        std::string held = "no app-open ad held";
        if (open->held()) {
            // The lifetime is 4 * 3600 = 14400 s. An ad loaded 10000 s ago has 4400 s left; at
            // exactly 14400 s nothing is left and it reads as expired.
            const double left = kAppOpenLifetimeHours * 3600 - secondsBetween(open->loadTime, now);
            held = left > 0 ? fmt::format("held app-open ad good for {:.0f} s more", left)
                            : "held app-open ad expired";
        }
        out.push_back(fmt::format("app-open on return: {}; {}", open->ShowMultipleOpenAds ? "on" : "off", held));
    }
    return out;
}

std::vector<std::string> AdInspector::consent() const {
    static const char* const kStatus[] = {"not yet determined", "not required", "required", "obtained"};
    const int status = Consent::of(engine_).consentStatus();
    const auto& loads = AdService::of(engine_).loadRequests();
    // The status indexes kStatus, so it is checked against 0 to 3 first; another number reads
    // "unknown" with the number beside it. The second part describes the latest load request only,
    // as earlier ones may have gone out under another consent.
    return {fmt::format("consent: {} ({})", status >= 0 && status <= 3 ? kStatus[status] : "unknown", status),
            loads.empty() ? std::string("requests: none yet")
                          : fmt::format("requests: {}", loads.back().request.personalised ? "personalised"
                                                                                           : "non-personalised")};
}

// Goes through the keys of the scene's defaults, so a key that exists only in the remote document
// is not listed.
std::vector<AdInspector::RemoteEntry> AdInspector::remoteValues() const {
    std::vector<RemoteEntry> out;
    const RemoteDefaults* defaults = CSFirebase::of(engine_).defaultsCollection();
    if (!defaults) return out;
    const RemoteConfig& remote = RemoteConfig::of(engine_);
    for (const auto& [key, value] : defaults->entries()) {
        const RemoteValue v = remote.getValue(key);
        const bool fetched = v.source() == RemoteValue::Source::Remote;
        // The origin is decided per key: a value not from the remote side is "scene", even when a
        // remote document is active. For the others, activeFromCache() tells a cached document
        // from a fetched one.
        out.push_back({key, v.stringValue(),
                       !fetched ? "scene" : remote.activeFromCache() ? "cached document" : "fetched document"});
    }
    return out;
}

std::vector<std::string> AdInspector::lines() const {
    std::vector<std::string> out;
    for (const Format& f : formats()) {
        std::string state = stateName(f.state);
        // The cross-promotion has since = -1, which leaves out the time.
        if (f.state == State::Loaded && f.since >= 0) state += fmt::format(" at {:.1f} s", f.since);
        // Gives "failed 1 time: ..." or "failed 3 times: ...", with the last error after the
        // colon.
        if (f.state == State::Failed)
            state += fmt::format(" {} time{}: {}", f.failuresInARow, f.failuresInARow == 1 ? "" : "s", f.lastError);
        if (f.state == State::WaitingToRetry && f.retryIn) state += fmt::format(" in {:.1f} s", *f.retryIn);
        out.push_back(fmt::format("{}: tier {} {}; {}; requests {} fills {} shows {}", f.name,
                                  f.tier.empty() ? "-" : f.tier, f.unitId.empty() ? "-" : f.unitId, state, f.requests,
                                  f.fills, f.shows));
    }
    for (const std::string& l : pacing()) out.push_back(l);
    for (const std::string& l : consent()) out.push_back(l);
    for (const RemoteEntry& r : remoteValues()) out.push_back(fmt::format("{} = {} ({})", r.key, r.value, r.origin));
    return out;
}

std::string AdInspector::failNextLoad(int format) {
    if (format < 0 || format >= kCrossPromotion) return "the cross-promotion is not loaded from the ad service";
    // The setting's name is built from the format's name: format 4 sets "ads.rewarded.failLoads"
    // to 1. Renaming an entry of kFormatNames therefore changes the setting addressed here.
    return ServiceSettings::of(engine_).set(fmt::format("ads.{}.failLoads", kFormatNames[static_cast<std::size_t>(format)]),
                                            Value(1));
}

// The numbers are positions in kFormatNames. For the interstitial and the cross-promotion an empty
// answer means the facade reported success; for the others it means only that the show was asked
// for.
std::string AdInspector::showNow(int format) {
    CSUtility* facade = CSUtility::Instance();
    if (!facade) return "no ad layer in this run";
    switch (format) {
        case 0: facade->ShowBanner(AdSize::banner(), AdPosition::Top, false); return "";
        case 1: facade->showBigBanner(AdPosition::BottomLeft); return "";
        case 2: return facade->ShowInterestitial() ? "" : "the interstitial was not shown (see the log)";
        case 3:
            if (CSOpenAds* open = CSOpenAds::Instance()) {
                open->showOpenAds();
                return "";
            }
            return "no app-open component in this run";
        case 4: facade->showRewardedVideoAds(nullptr, nullptr); return "";
        case 5: facade->showRewardedIntertitial(nullptr, nullptr, nullptr); return "";
        case kCrossPromotion: return facade->internalShowCPAd() ? "" : "no cross-promotion to show";
        default: return "no such format";
    }
}

// Whatever text set() returns is passed on unchanged.
std::string AdInspector::resetConsent() { return ServiceSettings::of(engine_).set("consent.reset", Value(true)); }

}  // namespace yt
