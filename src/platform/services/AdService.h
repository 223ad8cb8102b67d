// AdService: the stand-in of the mobile advertising service. It initialises
// after a latency (or never), makes banner views, loads the four full-screen
// formats and plays their shows out over real time, every answer through the
// main-thread queue. Each format can be told to fail its next loads, to answer
// with neither an ad nor an error, to refuse or fail its shows, and whether a
// rewarded show earns its reward. Every request is recorded, each load with
// the ad request it came with (whether it asked for personalised ads).
//
// As a real service does, it answers loads only once it is ready (one asked for
// earlier waits, and one before any initialisation starts the service), and it
// may report that it is ready later still. A loaded ad is good for one show,
// and one full-screen ad is on screen at a time: a show of a used ad, or one
// while another show is under way, fails to show. While a full-screen ad is on
// screen the application is in the background, as behind the ad's own screen
// on a phone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Signal.h"
#include "platform/services/AdTypes.h"
#include "platform/services/BannerView.h"
#include "platform/services/FullScreenAd.h"
#include "platform/services/Screen.h"

namespace yt {

class Engine;
class ServiceSettings;

class AdService final : public EngineModule {
public:
    struct FormatSettings {
        int failLoads = 0;                    // the next N loads fail; -1: every load fails
        bool emptyAnswer = false;             // loads answer with neither an ad nor an error
        std::string errorMessage = "No fill";
        std::string show = "ok";              // "ok"; "fail": accepted, then fails to show; "cannot": can-show says no
        bool reward = true;                   // rewarded formats: the reward is granted during the show
        bool click = false;                   // the user clicks the ad during the show
    };
    struct Settings {
        bool initNever = false;
        double initLatency = 0.5;   // from the start of the initialisation to being ready (serving loads)
        double reportDelay = 0;     // from being ready to reporting it (the initialisation's answer)
        double loadLatency = 0.5;
        double showLatency = 0.1;   // from the show request to the ad being on screen
        double showDuration = 5;    // on screen until the user closes it
        double rewardAfter = 4;     // into the show, when a rewarded ad grants its reward
        FormatSettings banner, bigBanner, interstitial, rewarded, rewardedInterstitial, appOpen;
        // Per identifier: loads of an identifier that contains one of these texts
        // fail (with the format's message), or answer with neither ad nor error.
        std::vector<std::string> failIds;
        std::vector<std::string> emptyIds;
    };

    // The service's published test identifiers, one per format: they always
    // fill unless the whole format is set to fail.
    static bool isTestIdentifier(const std::string& adUnitId);
    static constexpr const char* kTestPublisher = "ca-app-pub-3940256099942544/";

    explicit AdService(Engine& engine) : engine_(engine) {}
    static AdService& of(Engine& engine);
    Settings& settings() { return settings_; }
    void registerSettings(ServiceSettings& settings);

    void initialize(std::function<void()> onReady);
    bool ready() const { return ready_; }              // serving loads
    bool initialized() const { return initialized_; }  // has reported that it is ready

    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, const AdSize& size, AdPosition position);
    // The anchored adaptive size for the screen's orientation, at full width.
    AdSize adaptiveBannerSize() const;

    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    void loadInterstitial(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    void loadRewarded(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    void loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback done);

    // What was asked, in order: "initialize", "load Interstitial <id>", "show Interstitial <id>", ...
    const std::vector<std::string>& requests() const { return requests_; }
    // Every load, banners' included, with the ad request it came with.
    struct LoadRequest {
        AdFormat format;
        std::string adUnitId;
        AdRequest request;
    };
    const std::vector<LoadRequest>& loadRequests() const { return loadRequests_; }
    // Told of each load as it is asked for.
    Signal<const LoadRequest&> loadRequested;
    // Told of each load's answer: with an ad, or why not.
    struct LoadAnswer {
        bool filled = false;
        std::string error;  // the error's message; "" when filled
    };
    Signal<const LoadRequest&, const LoadAnswer&> loadAnswered;
    // Every full-screen ad that came on screen, with when (real time) it
    // opened and closed (-1 while still on screen), and the paid value it reported.
    struct Showing {
        AdFormat format;
        std::string adUnitId;
        double openedAt = 0;
        double closedAt = -1;
        std::int64_t paidMicros = 0;
    };
    const std::vector<Showing>& showings() const { return showings_; }
    // Told as a full-screen ad comes on screen, or a banner view loads (and so shows).
    Signal<const Showing&> showOpened;
    // Banner loads answered with an ad, standard and large banners apart.
    int bannersLoaded(AdFormat format) const { return format == AdFormat::BigBanner ? bigBannersLoaded_ : bannersLoaded_; }
    std::vector<std::shared_ptr<BannerView>> visibleBanners() const;
    // The height, in the service's units, that a banner at the top of the
    // screen keeps clear while it is wanted: from its creation until it is
    // destroyed, loaded or not, so what lies under it does not jump when it
    // arrives. 0 without one.
    int topBannerHeight() const;
    std::shared_ptr<FullScreenAd> adOnScreen() const { return onScreen_.lock(); }
    // The reason the application is in the background while an ad is on screen.
    static constexpr const char* kAdOnScreen = "full-screen ad";
    // The person in front of the desktop closes or clicks the ad on screen.
    void closeAdOnScreen();
    void clickAdOnScreen();

private:
    friend class BannerView;
    friend class FullScreenAd;

    FormatSettings& formatSettings(AdFormat format);
    bool takeFailure(FormatSettings& f);
    void startService();
    void answerLoad(std::function<void()> answer);
    void load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    void loadBanner(BannerView& view, const AdRequest& request);
    void recordLoad(AdFormat format, const std::string& adUnitId, const AdRequest& request);
    void show(FullScreenAd& ad, std::function<void(const AdReward&)> onReward);
    void close(const std::shared_ptr<FullScreenAd>& ad, std::uint64_t showId);
    void record(std::string request) { requests_.push_back(std::move(request)); }

    Engine& engine_;
    Settings settings_;
    bool initialized_ = false;
    bool started_ = false;
    bool ready_ = false;
    std::vector<std::function<void()>> waitingForReady_;   // load answers asked for before it was ready
    std::vector<std::function<void()>> waitingForReport_;  // initialisation answers
    std::vector<std::string> requests_;
    std::vector<LoadRequest> loadRequests_;
    std::vector<Showing> showings_;
    int bannersLoaded_ = 0;
    int bigBannersLoaded_ = 0;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::weak_ptr<FullScreenAd> onScreen_;
    std::uint64_t showSerial_ = 0;
    std::uint64_t currentShow_ = 0;  // the show under way, from its request until it closes
};

}  // namespace yt
