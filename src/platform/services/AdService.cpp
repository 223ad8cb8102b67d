/*
 * Plays the part of an ad service inside the engine: requests are recorded, and their outcomes
 * come from settings instead of a network. Answers travel through the main thread's delayed queue,
 * so callers see them later, as signals or callbacks. Loads wait until the service is ready, which
 * the first initialisation or load sets going. Full-screen ads pass through show and close, which
 * share the number of the current show so that one ad is up at a time and late timers of an
 * earlier show do nothing. Banners are held weakly and belong to whoever created them.
 */
#include "platform/services/AdService.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/services/ServiceSettings.h"

namespace yt {

// These names go into the recorded lines for creating, loading, showing and destroying. The return
// after the switch covers a value outside the enumerators.
const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::BigBanner: return "BigBanner";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::RewardedInterstitial: return "RewardedInterstitial";
        case AdFormat::AppOpen: return "AppOpen";
    }
    return "Ad";
}

// Spelled like the format part of the setting names, as in "ads.bigBanner.show".
const char* adFormatKey(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::BigBanner: return "bigBanner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
        case AdFormat::AppOpen: return "appOpen";
    }
    return "ad";
}

AdService& AdService::of(Engine& engine) { return engine.module<AdService>(); }

void AdService::registerSettings(ServiceSettings& s) {
    s.bind("ads.initNever", settings_.initNever);
    s.bind("ads.initLatency", settings_.initLatency);
    s.bind("ads.reportDelay", settings_.reportDelay);
    s.bind("ads.loadLatency", settings_.loadLatency);
    s.bind("ads.showLatency", settings_.showLatency);
    s.bind("ads.showDuration", settings_.showDuration);
    s.bind("ads.rewardAfter", settings_.rewardAfter);
    // Each format gets the same group of settings under its own prefix, so "banner" yields
    // "ads.banner.failLoads" and so on. A new format needs a row here and a case in
    // formatSettings.
    const std::pair<const char*, FormatSettings*> formats[] = {
        {"banner", &settings_.banner},
        {"bigBanner", &settings_.bigBanner},
        {"interstitial", &settings_.interstitial},
        {"rewarded", &settings_.rewarded},
        {"rewardedInterstitial", &settings_.rewardedInterstitial},
        {"appOpen", &settings_.appOpen},
    };
    s.bind("ads.failIds", settings_.failIds);
    s.bind("ads.emptyIds", settings_.emptyIds);
    for (auto [name, f] : formats) {
        const std::string prefix = std::string("ads.") + name + ".";
        s.bind(prefix + "failLoads", f->failLoads);
        s.bind(prefix + "emptyAnswer", f->emptyAnswer);
        s.bind(prefix + "errorMessage", f->errorMessage);
        s.bind(prefix + "reward", f->reward);
        s.bind(prefix + "click", f->click);
        FormatSettings* format = f;  // a structured binding cannot be captured (clang 14)
        // Unlike the plain bindings, this one accepts three words only. The returned text says
        // what was expected and is empty on success; a refused value leaves the old one in place.
        // The setter holds a pointer into settings_, so it must not be called after this service
        // is gone.
        s.add(prefix + "show", FieldType::of(Value::Kind::String), [f = format](const Value& v) {
            const std::string* text = v.asString();
            if (!text || (*text != "ok" && *text != "fail" && *text != "cannot"))
                return std::string("\"ok\", \"fail\" or \"cannot\"");
            f->show = *text;
            return std::string();
        });
    }
}

// Gives a reference and not a copy, because takeFailure counts down in the stored settings. A
// value outside the enumerators shares the interstitial settings.
AdService::FormatSettings& AdService::formatSettings(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return settings_.banner;
        case AdFormat::BigBanner: return settings_.bigBanner;
        case AdFormat::Interstitial: return settings_.interstitial;
        case AdFormat::Rewarded: return settings_.rewarded;
        case AdFormat::RewardedInterstitial: return settings_.rewardedInterstitial;
        case AdFormat::AppOpen: return settings_.appOpen;
    }
    return settings_.interstitial;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test that
// does not scan the whole identifier.
bool AdService::isTestIdentifier(const std::string& adUnitId) { return adUnitId.rfind(kTestPublisher, 0) == 0; }

namespace {
bool matchesAny(const std::string& id, const std::vector<std::string>& parts) {
    // Parts match anywhere in the identifier. Empty ones are skipped, since an empty text is found
    // in every string and would match all identifiers.
    return std::any_of(parts.begin(), parts.end(),
                       [&](const std::string& p) { return !p.empty() && id.find(p) != std::string::npos; });
}
}  // namespace

// Decides one load and uses up one failure. With failLoads at 2, two loads fail and the third gets
// through; a negative count fails every time and is not changed.
bool AdService::takeFailure(FormatSettings& f) {
    if (f.failLoads < 0) return true;
    if (f.failLoads == 0) return false;
    --f.failLoads;
    return true;
}

void AdService::initialize(std::function<void()> onReady) {
    record("initialize");
    startService();
    if (!onReady) return;
    // Even when the service is already initialised the callback goes through the queue, so the
    // caller does not get it in the middle of this call. Otherwise it waits in waitingForReport_
    // for the report.
    if (initialized_) engine_.mainThread().post(0, std::move(onReady));
    else waitingForReport_.push_back(std::move(onReady));
}

// The service starts once, when asked to initialise or at its first request,
// and is ready after the initialisation latency (never, when so set). It then
// sends the loads that waited for it and reports, at once or after a delay.
void AdService::startService() {
    // Both initialize and answerLoad come here, so started_ keeps the start to one. With initNever
    // set, started_ stays false, and a later call can still start the service once the setting is
    // off.
    if (started_ || settings_.initNever) return;
    started_ = true;
    engine_.mainThread().post(settings_.initLatency, [this] {
        // Being ready and being initialised are separate states: loads are answered from here on,
        // while callers of initialize hear of it at the report, which may come later.
        ready_ = true;
        for (auto& answer : std::exchange(waitingForReady_, {}))
            engine_.mainThread().post(settings_.loadLatency, std::move(answer));
        // The flag is set before the callbacks run, so one that calls initialize again is posted
        // and does not join the list. Exchanging the list for an empty one keeps the loop from
        // walking a vector that could change under it.
        const auto report = [this] {
            initialized_ = true;
            for (auto& onReady : std::exchange(waitingForReport_, {})) onReady();
        };
        if (settings_.reportDelay > 0)
            engine_.mainThread().post(settings_.reportDelay, report);
        else
            report();
    });
}

// The load latency runs from readiness, not from the request. With an initialisation latency of 2
// and a load latency of 1, a load that itself starts the service is answered after 3, and one made
// when it is ready after 1.
void AdService::answerLoad(std::function<void()> answer) {
    if (ready_) {
        engine_.mainThread().post(settings_.loadLatency, std::move(answer));
        return;
    }
    waitingForReady_.push_back(std::move(answer));
    startService();
}

std::shared_ptr<BannerView> AdService::createBannerView(const std::string& adUnitId, const AdSize& size,
                                                        AdPosition position) {
    // The size alone decides the format, and with it which group of settings governs the view's
    // loads.
    const AdFormat format = size == AdSize::mediumRectangle() ? AdFormat::BigBanner : AdFormat::Banner;
    record(fmt::format("create {} {} {}x{} at {}", adFormatName(format), adUnitId, size.width, size.height,
                       static_cast<int>(position)));
    auto view = std::make_shared<BannerView>(*this, adUnitId, size, position, format);
    // The list does not keep views alive, so entries whose view is gone are cleared whenever a new
    // one is added; otherwise it would grow with each banner created.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners_.push_back(view);
    return view;
}

AdSize AdService::adaptiveBannerSize() const {
    // The anchored adaptive size: the full width, about a seventh as tall on a
    // phone held upright, flatter on a wide screen.
    const Screen& screen = Screen::of(const_cast<Engine&>(engine_));
    const int width = screen.width();
    const bool portrait = screen.height() > screen.width();
    // Integer division, then held between 50 and 90. A 400 by 800 screen gives 400 / 7 = 57; a
    // 1920 by 1080 one gives 1920 / 12 = 160, cut to 90.
    const int height = std::clamp(portrait ? width / 7 : width / 12, 50, 90);
    return {width, height, "ADAPTIVE"};
}

void BannerView::load(const AdRequest& request) { service_.loadBanner(*this, request); }

void BannerView::destroy() {
    // A second call does nothing, so the destruction is recorded once. The flag also silences a
    // load whose answer is still on its way.
    if (destroyed_) return;
    destroyed_ = true;
    service_.record(fmt::format("destroy {} {}", adFormatName(format_), adUnitId_));
}

void AdService::recordLoad(AdFormat format, const std::string& adUnitId, const AdRequest& request) {
    // Recorded and announced before the outcome is decided, so failed loads appear in
    // loadRequests_ too.
    record(fmt::format("load {} {}", adFormatName(format), adUnitId));
    loadRequests_.push_back({format, adUnitId, request});
    const LoadRequest load = loadRequests_.back();  // a handler may ask for another load
    loadRequested.emit(load);
}

void AdService::loadBanner(BannerView& view, const AdRequest& request) {
    recordLoad(view.format(), view.adUnitId(), request);
    FormatSettings& f = formatSettings(view.format());
    const bool byId = !isTestIdentifier(view.adUnitId()) && matchesAny(view.adUnitId(), settings_.failIds);
    // The outcome is fixed at the request, so settings changed before the answer do not alter it.
    // takeFailure stands first so that it runs, and counts down, even when the identifier alone
    // would fail the load. Test identifiers are exempt from failIds but not from the countdown.
    const bool fails = takeFailure(f) || byId;
    const AdError error{3, f.errorMessage};
    // A weak pointer, so a pending answer does not prolong the view's life. Taking it requires the
    // view to be owned by a shared_ptr, as createBannerView arranges.
    std::weak_ptr<BannerView> weak = view.shared_from_this();
    const LoadRequest load{view.format(), view.adUnitId(), request};
    answerLoad([this, weak, fails, error, load] {
        auto v = weak.lock();
        if (!v || v->destroyed_) return;  // a destroyed view reports nothing
        // Listeners of the service hear the answer before the view's own handlers do.
        loadAnswered.emit(load, LoadAnswer{!fails, fails ? error.message : ""});
        if (fails) {
            v->loadFailed.emit(error);
        } else {
            ++(v->format() == AdFormat::BigBanner ? bigBannersLoaded_ : bannersLoaded_);
            v->loaded_ = true;
            // A loaded banner view is on screen.
            showOpened.emit(Showing{v->format(), v->adUnitId(), engine_.time().realTime(), -1, 0});
            v->loaded.emit();
        }
    });
}

std::vector<std::shared_ptr<BannerView>> AdService::visibleBanners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& w : banners_)
        if (auto v = w.lock(); v && v->visible()) out.push_back(v);
    // The result holds shared pointers, so the views in it stay alive for as long as the caller
    // keeps it.
    return out;
}

// Takes the tallest and not the sum, as banners at the top share the same strip: heights of 50 and
// 90 give 90. A view counts from its creation until it is destroyed, loaded or not.
int AdService::topBannerHeight() const {
    int height = 0;
    for (const auto& w : banners_) {
        const auto v = w.lock();
        if (!v || v->isDestroyed()) continue;
        const AdPosition at = v->position();
        if (at == AdPosition::Top || at == AdPosition::TopLeft || at == AdPosition::TopRight)
            height = std::max(height, v->size().height);
    }
    return height;
}

void AdService::load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
    recordLoad(format, adUnitId, request);
    FormatSettings& f = formatSettings(format);
    const bool testId = isTestIdentifier(adUnitId);
    const bool fails = takeFailure(f) || (!testId && matchesAny(adUnitId, settings_.failIds));
    // Failure wins over an empty answer. As with failures, the setting for the whole format
    // applies to test identifiers as well, while the list of identifiers does not.
    const bool empty = !fails && (f.emptyAnswer || (!testId && matchesAny(adUnitId, settings_.emptyIds)));
    const AdError error{3, f.errorMessage};
    const LoadRequest load{format, adUnitId, request};
    // The callback gets one of three answers: no ad with an error, no ad and no error, or a new ad
    // without an error. Callers must therefore test the ad itself and not just the error.
    answerLoad([this, format, adUnitId, fails, empty, error, load, done = std::move(done)] {
        // Without a callback nobody could receive the ad, so nothing is made and loadAnswered
        // stays silent too.
        if (!done) return;
        loadAnswered.emit(load, LoadAnswer{!fails && !empty, fails ? error.message : empty ? "neither an ad nor an error" : ""});
        if (fails)
            done(nullptr, error);
        else if (empty)
            done(nullptr, std::nullopt);
        else
            done(std::make_shared<FullScreenAd>(*this, format, adUnitId), std::nullopt);
    });
}

void AdService::loadInterstitial(const std::string& id, const AdRequest& request, LoadCallback done) {
    load(AdFormat::Interstitial, id, request, std::move(done));
}
void AdService::loadRewarded(const std::string& id, const AdRequest& request, LoadCallback done) {
    load(AdFormat::Rewarded, id, request, std::move(done));
}
void AdService::loadRewardedInterstitial(const std::string& id, const AdRequest& request, LoadCallback done) {
    load(AdFormat::RewardedInterstitial, id, request, std::move(done));
}
// The orientation is unnamed because it has no effect on the load.
void AdService::loadAppOpen(const std::string& id, ScreenOrientation, const AdRequest& request, LoadCallback done) {
    load(AdFormat::AppOpen, id, request, std::move(done));
}

bool FullScreenAd::canShow() const {
    // The "fail" setting does not show up here: such an ad claims to be showable and fails when
    // shown. Another ad being on screen is not considered either.
    return !shown_ && !destroyed_ && service_.formatSettings(format_).show != "cannot";
}

void FullScreenAd::show(std::function<void(const AdReward&)> onReward) { service_.show(*this, std::move(onReward)); }

void AdService::show(FullScreenAd& ad, std::function<void(const AdReward&)> onReward) {
    record(fmt::format("show {} {}", adFormatName(ad.format()), ad.adUnitId()));
    const FormatSettings& f = formatSettings(ad.format());
    // The posted steps hold this pointer, so the ad lives until they have run even if the game
    // lets go of it at once.
    auto self = ad.shared_from_this();
    const auto refuse = [this, self](AdError error) {
        engine_.mainThread().post(settings_.showLatency, [self, error] { self->failedToShow.emit(error); });
    };
    // A loaded ad is good for one show, and the service shows one full-screen
    // ad at a time; an ad refused for that reason is not used up.
    if (ad.shown_) return refuse({2, "The ad has already been shown"});
    // Tested before the ad is marked as shown, so it can be tried again once the other one has
    // closed.
    if (currentShow_ != 0) return refuse({3, "Another full-screen ad is being shown"});
    // Marked before the next test, so an ad that fails to show is used up all the same.
    ad.shown_ = true;
    if (f.show == "fail" || ad.destroyed_) return refuse({1, "The ad could not be shown"});
    // The number tells this show's timers from those of others. If show 1 is closed early and show
    // 2 begins, the closing timer of show 1 still fires, finds 2 as the current show and leaves it
    // alone.
    const std::uint64_t showId = ++showSerial_;
    // Claimed at the request and not when the ad appears, so a second show during the latency is
    // refused.
    currentShow_ = showId;
    const bool rewarded = ad.format() == AdFormat::Rewarded || ad.format() == AdFormat::RewardedInterstitial;
    engine_.mainThread().post(settings_.showLatency, [this, self] {
        onScreen_ = self;
        self->onScreen_ = true;
        // Taken before the entry is pushed, so it is that entry's index. An index stays valid when
        // the vector grows, where a pointer might not.
        self->showing_ = showings_.size();
        const AdValue value{"USD", 12000};
        showings_.push_back({self->format(), self->adUnitId(), engine_.time().realTime(), -1, value.valueMicros});
        const Showing opened = showings_.back();  // a handler may show another ad
        showOpened.emit(opened);
        // The ad's screen is in front of the game, which stands still behind it.
        engine_.setBackgrounded(kAdOnScreen, true);
        self->opened.emit();
        self->impressionRecorded.emit();
        self->paid.emit(value);
    });
    // The reward is due only while the ad is still up. If rewardAfter is 6 and showDuration 5, the
    // ad has closed first and no reward is given; closing it early by hand has the same effect.
    if (rewarded && f.reward && onReward)
        engine_.mainThread().post(settings_.showLatency + settings_.rewardAfter, [this, self, showId, onReward] {
            if (currentShow_ == showId && self->onScreen_) onReward(AdReward{});
        });
    // The click comes one second after the ad appears, so a show shorter than that gets none.
    if (f.click)
        engine_.mainThread().post(settings_.showLatency + 1.0, [this, self, showId] {
            if (currentShow_ == showId && self->onScreen_) self->clicked.emit();
        });
    engine_.mainThread().post(settings_.showLatency + settings_.showDuration,
                              [this, self, showId] { close(self, showId); });
}

void AdService::close(const std::shared_ptr<FullScreenAd>& ad, std::uint64_t showId) {
    // Reached from the timer and from closeAdOnScreen, whichever comes first; the later call stops
    // here, so `closed` is raised once for a show.
    if (currentShow_ != showId || !ad->onScreen_) return;  // closed already
    ad->onScreen_ = false;
    // The entry was made with -1, which stands until the ad closes.
    if (ad->showing_ < showings_.size()) showings_[ad->showing_].closedAt = engine_.time().realTime();
    // The show is released and the game brought back before `closed` is raised, so a handler can
    // show the next ad straight away without being refused.
    currentShow_ = 0;
    onScreen_.reset();
    engine_.setBackgrounded(kAdOnScreen, false);
    ad->closed.emit();
}

void AdService::closeAdOnScreen() {
    // Passes the current show's number, so the check in close holds. With no ad on screen, or one
    // still within its show latency, nothing happens.
    if (auto ad = onScreen_.lock()) close(ad, currentShow_);
}

void AdService::clickAdOnScreen() {
    // Raises the click directly, whatever the format's click setting says, and leaves the ad on
    // screen.
    if (auto ad = onScreen_.lock()) ad->clicked.emit();
}

}  // namespace yt
