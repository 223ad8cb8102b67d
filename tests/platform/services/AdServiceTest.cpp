/*
 * Drives the ad service through loading, showing and closing full-screen ads, with engine time
 * stepped one frame at a time so that latencies can be checked to within a frame. The fixture
 * gives the service round latencies, its load helper collects the answer to a request, and a
 * journal records what each shown ad reports. A test normally starts the service, runs past its
 * start-up second, loads ads, shows them and then reads the journal. Engine, service and clock are
 * shared by all steps of a test, so each helper that runs frames also moves every ad already under
 * way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "support/TestScene.h"

namespace yt {

// Formats by name in test names and failure messages.
void PrintTo(AdFormat format, std::ostream* os) { *os << adFormatName(format); }

namespace {

using test::kFrame;
using ::testing::ElementsAre;

// The stand-in with round latencies, driven a frame at a time.
class AdServiceTest : public ::testing::Test {
protected:
    Engine engine;
    AdService& ads = AdService::of(engine);

    void SetUp() override {
        // With these numbers a show called at time 0 opens the ad at 0.1 s and closes it at 2.1 s,
        // which is why the tests run 2.2 s to see a whole show. Changing a value here means
        // reworking the waits and expected times below.
        AdService::Settings& s = ads.settings();
        s.initLatency = 1;
        s.loadLatency = 0.5;
        s.showLatency = 0.1;
        s.showDuration = 2;
        s.rewardAfter = 1;
    }
    void runSeconds(double seconds) {
        // The end is fixed once, from the clock at the call, so consecutive calls add up: 2 s and
        // then 2.1 s reach about 4.1 s.
        const double until = engine.time().realTime() + seconds;
        while (!Time::reached(engine.time().realTime(), until)) engine.runFrame(kFrame);
    }

    // A load of `format` and what it was answered, if it was.
    struct Answer {
        bool arrived = false;
        std::shared_ptr<FullScreenAd> ad;
        std::optional<AdError> error;
        // Engine time of the answer; -1 cannot be a real time, so it marks a load still
        // unanswered.
        double at = -1;
    };
    std::shared_ptr<Answer> load(AdFormat format, const std::string& id = "ca-app-pub-1/unit") {
        // Shared with the callback because the answer comes in a later frame, after this method
        // has returned. The caller keeps the same object and sees it fill in.
        auto answer = std::make_shared<Answer>();
        auto done = [this, answer](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            *answer = {true, std::move(ad), std::move(error), engine.time().realTime()};
        };
        switch (format) {
            case AdFormat::Rewarded: ads.loadRewarded(id, {}, done); break;
            case AdFormat::RewardedInterstitial: ads.loadRewardedInterstitial(id, {}, done); break;
            case AdFormat::AppOpen: ads.loadAppOpen(id, ScreenOrientation::LandscapeLeft, {}, done); break;
            // Interstitial has no case of its own and lands here, as would a format without a case
            // above.
            default: ads.loadInterstitial(id, {}, done); break;
        }
        return answer;
    }
    // Expects a service that is already ready: 0.6 s covers the load latency of 0.5 s, but not the
    // 1.5 s a load takes when it also has to wait for start-up. A failed expectation does not stop
    // the test, so the result is null when no ad came.
    std::shared_ptr<FullScreenAd> loaded(AdFormat format) {
        auto answer = load(format);
        runSeconds(0.6);
        EXPECT_TRUE(answer->ad) << adFormatName(format);
        return answer->ad;
    }

    // What one ad went through.
    struct Journal {
        std::vector<std::string> events;
        int rewards = 0;
    };
    // The handlers keep a reference to the journal, so it has to outlive every event the ad may
    // still raise.
    void watch(FullScreenAd& ad, Journal& j) {
        ad.opened.connect([&j] { j.events.push_back("opened"); });
        ad.closed.connect([&j] { j.events.push_back("closed"); });
        ad.failedToShow.connect([&j](const AdError& e) { j.events.push_back("failed: " + e.message); });
    }
    // The reward callback is passed for every format, so a format that should give no reward is
    // tested by the count staying at zero.
    void show(FullScreenAd& ad, Journal& j) {
        ad.show([&j](const AdReward&) { ++j.rewards; });
    }
};

TEST(AdService, LoadsAreAnsweredOnlyOnceTheServiceIsReady) {
    enum class Start { WithTheLoad, TwoSecondsBefore, NotAsked };
    struct Case {
        const char* what;
        Start start;
        bool initNever;
        double answeredAt;  // after the load request; -1: never
    };
    // A load waits for whatever is left of start-up and then takes its own latency: 1 + 0.5 = 1.5
    // s when both begin together, and 0.5 s when start-up finished earlier.
    const Case cases[] = {
        {"asked before it is ready", Start::WithTheLoad, false, 1.5},
        {"asked once it is ready", Start::TwoSecondsBefore, false, 0.5},
        {"asked before anyone started it (the load starts it)", Start::NotAsked, false, 1.5},
        {"a service that never becomes ready", Start::WithTheLoad, true, -1},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so that readiness reached in one case cannot shorten the
        // next.
        Engine engine;
        AdService& ads = AdService::of(engine);
        ads.settings().initNever = c.initNever;
        ads.settings().initLatency = 1;
        ads.settings().loadLatency = 0.5;
        if (c.start == Start::TwoSecondsBefore) {
            ads.initialize(nullptr);
            engine.runFrames(120, kFrame);
        } else if (c.start == Start::WithTheLoad) {
            ads.initialize(nullptr);
        }
        // Taken after any head start, so the expected times count from the request and not from
        // the start of the engine.
        const double asked = engine.time().realTime();
        double answeredAt = -1;
        bool bannerLoaded = false;
        ads.loadInterstitial("ca-app-pub-1/inter", {}, [&](std::shared_ptr<FullScreenAd>, std::optional<AdError>) {
            answeredAt = engine.time().realTime() - asked;
        });
        // The banner is requested after the interstitial but before any frame runs, so both wait
        // on the same start-up and have the same latency.
        auto banner = ads.createBannerView("ca-app-pub-1/banner", AdSize::banner(), AdPosition::Top);
        banner->loaded.connect([&] { bannerLoaded = true; });
        banner->load({});
        // Stops in the very frame that answers the interstitial, leaving the banner no later frame
        // to load in. The limit of 600 frames ends the case in which no answer comes.
        for (int i = 0; i < 600 && answeredAt < 0; ++i) engine.runFrame(kFrame);
        if (c.answeredAt < 0) {
            EXPECT_LT(answeredAt, 0) << c.what;
            EXPECT_FALSE(bannerLoaded) << c.what;
        } else {
            EXPECT_NEAR(answeredAt, c.answeredAt, kFrame) << c.what;
            EXPECT_TRUE(bannerLoaded) << c.what;  // answered in the same frame
        }
    }
}

TEST_F(AdServiceTest, AServiceMayServeLoadsBeforeItReportsThatItIsReady) {
    // Ready and reported are two separate moments: the service is ready at 1 s, the load is
    // answered at 1.5 s, and the report comes at 1 + 3 = 4 s.
    ads.settings().reportDelay = 3;
    double reportedAt = -1;
    ads.initialize([&] { reportedAt = engine.time().realTime(); });
    auto answer = load(AdFormat::AppOpen);
    runSeconds(2);
    EXPECT_TRUE(answer->arrived);
    EXPECT_NEAR(answer->at, 1.5, kFrame);
    EXPECT_TRUE(ads.ready());
    EXPECT_FALSE(ads.initialized());
    EXPECT_LT(reportedAt, 0);
    // Brings the clock to about 4.1 s, just past the report.
    runSeconds(2.1);
    EXPECT_NEAR(reportedAt, 4, kFrame);
    EXPECT_TRUE(ads.initialized());
}

class OneShowTest : public AdServiceTest, public ::testing::WithParamInterface<AdFormat> {};

TEST_P(OneShowTest, ALoadedAdIsGoodForOneShow) {
    ads.initialize(nullptr);
    runSeconds(1);
    std::shared_ptr<FullScreenAd> ad = loaded(GetParam());
    ASSERT_TRUE(ad);
    Journal j;
    watch(*ad, j);
    show(*ad, j);
    // Lets the first show close, so the second is refused because the ad is used up and not
    // because another ad is on screen.
    runSeconds(2.2);
    EXPECT_FALSE(ad->canShow());
    show(*ad, j);  // the same ad again
    runSeconds(2.2);
    EXPECT_THAT(j.events, ElementsAre("opened", "closed", "failed: The ad has already been shown"));
    const bool rewarded = GetParam() == AdFormat::Rewarded || GetParam() == AdFormat::RewardedInterstitial;
    // One reward after two calls to show: the refused show must not pay out again.
    EXPECT_EQ(j.rewards, rewarded ? 1 : 0);
    // The refused show leaves no entry among the showings.
    EXPECT_EQ(ads.showings().size(), 1u);
}

// The last argument turns each format into the suffix of its test name, so the names must be
// distinct and valid in a test name.
INSTANTIATE_TEST_SUITE_P(EveryFullScreenFormat, OneShowTest,
                         ::testing::Values(AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                           AdFormat::AppOpen),
                         [](const auto& p) { return std::string(adFormatName(p.param)); });

TEST_F(AdServiceTest, ASecondShowWhileOneIsUnderWayFailsAndLeavesTheFirstAlone) {
    ads.initialize(nullptr);
    runSeconds(1);
    auto first = loaded(AdFormat::Interstitial);
    auto second = loaded(AdFormat::Rewarded);
    auto third = loaded(AdFormat::AppOpen);
    Journal j1, j2, j3;
    watch(*first, j1);
    watch(*second, j2);
    watch(*third, j3);
    show(*first, j1);
    // The first show claims the screen from the call itself, not from the moment it opens 0.1 s
    // later.
    show(*second, j2);  // asked for before the first is on screen
    runSeconds(1);
    show(*third, j3);   // and while it is
    // Completes 2.2 s since the first show, enough for it to close at 2.1 s undisturbed by the two
    // refusals.
    runSeconds(1.2);
    EXPECT_THAT(j1.events, ElementsAre("opened", "closed"));
    EXPECT_THAT(j2.events, ElementsAre("failed: Another full-screen ad is being shown"));
    EXPECT_THAT(j3.events, ElementsAre("failed: Another full-screen ad is being shown"));
    EXPECT_EQ(j2.rewards, 0);
    // A show refused for that reason does not use the ad up.
    EXPECT_TRUE(second->canShow());
    show(*second, j2);
    runSeconds(2.2);
    EXPECT_THAT(j2.events, ElementsAre("failed: Another full-screen ad is being shown", "opened", "closed"));
    EXPECT_EQ(j2.rewards, 1);
}

TEST_F(AdServiceTest, WhileAFullScreenAdIsOnScreenTheApplicationIsInTheBackground) {
    ads.initialize(nullptr);
    runSeconds(1);
    auto timed = loaded(AdFormat::Interstitial);
    auto closedByHand = loaded(AdFormat::AppOpen);
    timed->show();
    EXPECT_FALSE(engine.backgrounded());  // not yet on screen
    runSeconds(0.1);
    ASSERT_TRUE(ads.adOnScreen());
    // Exactly one reason is expected, so the ad must register its own once and nothing else may
    // hold the application in the background.
    EXPECT_THAT(engine.backgroundReasons(), ElementsAre(AdService::kAdOnScreen));
    runSeconds(2);
    EXPECT_FALSE(ads.adOnScreen());
    EXPECT_FALSE(engine.backgrounded());

    closedByHand->show();
    // Half a second is well short of the 2.1 s at which the ad would close by itself, so only the
    // explicit close can end it.
    runSeconds(0.5);
    EXPECT_TRUE(engine.backgrounded());
    ads.closeAdOnScreen();
    // No frame runs after the close, so the background reason has to be gone by the time the call
    // returns.
    EXPECT_FALSE(engine.backgrounded());
}

}  // namespace
}  // namespace yt
