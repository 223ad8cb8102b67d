/*
 * Turns the advertising service's load, answer and show signals into analytics events, and gives
 * other game code one entry point, record, for its own. attach must run before ads are requested,
 * since signals sent earlier are not heard. The listeners name the tier through tierOf, which
 * compares the ad unit with the facade's identifiers at that moment, and then pass through record,
 * where the facade's switch can drop the event.
 */
#include "ads/core/PublisherEvents.h"

#include <fmt/format.h>

#include "ads/core/CSUtility.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"

namespace yt {

PublisherEvents& PublisherEvents::of(Engine& engine) { return engine.module<PublisherEvents>(); }

void PublisherEvents::attach() {
    // A second call would connect the three listeners again and count the same ad twice.
    if (attached_) return;
    attached_ = true;
    AdService& ads = AdService::of(engine_);
    ads.loadRequested.connect([this](const AdService::LoadRequest& r) {
        record("ad_request", {{"format", adFormatKey(r.format)},
                              {"tier", tierOf(r.format, r.adUnitId)},
                              {"personalised", r.request.personalised ? "1" : "0"}});
    });
    ads.loadAnswered.connect([this](const AdService::LoadRequest& r, const AdService::LoadAnswer& answer) {
        record("ad_load", {{"format", adFormatKey(r.format)},
                           {"tier", tierOf(r.format, r.adUnitId)},
                           {"result", answer.filled ? "filled" : "failed"}});
    });
    ads.showOpened.connect([this](const AdService::Showing& s) {
        record("ad_shown", {{"format", adFormatKey(s.format)},
                            {"tier", tierOf(s.format, s.adUnitId)},
                            {"value_micros", fmt::format("{}", s.paidMicros)}});
    });
}

void PublisherEvents::record(std::string name, Parameters parameters) {
    // Without a facade there is no switch to read, so the event is still logged.
    if (const CSUtility* facade = CSUtility::Instance(); facade && !facade->enableFirebaseLogs) return;
    Analytics::of(engine_).logEvent(std::move(name), std::move(parameters));
}

std::string PublisherEvents::tierOf(AdFormat format, const std::string& adUnitId) {
    // Tested before the facade is looked up, so a test identifier is recognised even when no
    // facade exists.
    if (AdService::isTestIdentifier(adUnitId)) return "test";
    const CSUtility* f = CSUtility::Instance();
    if (!f) return "";
    struct Ids {
        const std::string &high, &med, &low;
    };
    // The references point into the facade's own strings, so nothing is copied; AppOpen leaves the
    // switch and takes the return below it.
    const Ids ids = [&]() -> Ids {
        switch (format) {
            case AdFormat::Banner: return {f->SimpleBannerIdHigh, f->SimpleBannerIdMed, f->SimpleBannerIdLow};
            case AdFormat::BigBanner: return {f->BigBannerIdHigh, f->BigBannerIdMed, f->BigBannerIdLow};
            case AdFormat::Interstitial:
                return {f->InterestitialIdHigh, f->InterestitialIdMed, f->InterestitialIdLow};
            case AdFormat::Rewarded: return {f->RewardedVideoIdHigh, f->RewardedVideoIdMed, f->RewardedVideoIdLow};
            case AdFormat::RewardedInterstitial:
                return {f->RewardedInterestitialIdHigh, f->RewardedInterestitialIdMed, f->RewardedInterestitialIdLow};
            case AdFormat::AppOpen: break;
        }
        return {f->OpenAdIDHigh, f->OpenAdIDMed, f->OpenAdIDLow};
    }();
    // An empty identifier would otherwise equal a tier left empty in the facade and be reported as
    // that tier.
    if (adUnitId.empty()) return "";
    // High is compared first, so one identifier set for both High and Med reports "1".
    if (adUnitId == ids.high) return "1";
    if (adUnitId == ids.med) return "2";
    if (adUnitId == ids.low) return "3";
    return "";
}

}  // namespace yt
