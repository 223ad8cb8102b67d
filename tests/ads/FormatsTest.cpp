/*
 * Drives the ad layer through calls on CSUtility and the format singletons, then checks the
 * service's request strings, the layer's log lines, the analytics events and the state the objects
 * report. A typical test settles in the main menu, sets service keys such as failLoads, makes a
 * call and advances simulated time. Order matters: a key set before settling also acts on the
 * start-up loads, one set afterwards only on later ones. Parameterised suites run one rule over
 * several formats; the other tests cover what is particular to interstitials, rewarded ads and
 * banners.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "ads/formats/AdRetry.h"
#include "ads/formats/CSBanners.h"
#include "ads/formats/CSInterestitials.h"
#include "ads/formats/CSOpenAds.h"
#include "ads/formats/CSRewardedInterestitial.h"
#include "ads/formats/CSRewardedVideo.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "support/AdLayerFixture.h"

namespace yt {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsSubsetOf;

// The trailing hyphen belongs to the prefix: tests append an idPart and a tier, so "inter" and
// "-high" give an identifier ending in yuletide-inter-high.
constexpr const char* kPublisher = "ca-app-pub-7352912345678901/yuletide-";

// The application past its splash: the service ready, the remote values in,
// the start-up app-open ad shown and closed, the main menu on screen.
class FormatsTest : public test::AdLayerTest {
protected:
    // Null until settle() runs or a test assigns the result of loadSplash(); nothing may go
    // through it before that.
    CSUtility* f = nullptr;
    // A position in the service's whole request list, not a count for one format. It stays 0 until
    // settle() or a test moves it, so without that requests() would include the start-up traffic.
    std::size_t requestsFrom = 0;

    // The position is read after the main menu is reached, so the start-up loads fall before it.
    // Calling this again moves the position forward and hides the requests made in between.
    void settle() {
        f = &settleInMainMenu();
        requestsFrom = AdService::of(engine).requests().size();
    }
    // Service requests since settle() that start with `prefix`.
    std::vector<std::string> requests(const std::string& prefix) {
        // The matches are copied, so a result taken earlier keeps its size while the service's own
        // list grows. Tests rely on this when they compare counts before and after a call.
        std::vector<std::string> out;
        const auto& all = AdService::of(engine).requests();
        // rfind with position 0 can match only at the start of the string. The prefix is taken
        // literally: "load Rewarded " needs its trailing space, because without it "load
        // RewardedInterstitial" would match as well.
        for (std::size_t i = requestsFrom; i < all.size(); ++i)
            if (all[i].rfind(prefix, 0) == 0) out.push_back(all[i]);
        return out;
    }
    // Counts from the beginning of the event list, unlike requests(), so an event sent during
    // start-up would be included.
    std::size_t events(const std::string& name) {
        std::size_t n = 0;
        for (const auto& e : Analytics::of(engine).events()) n += e.name == name;
        return n;
    }
};

// The failure rule, format by format.
struct TierCase {
    const char* name;
    const char* settingsKey;   // ads.<key>.failLoads
    const char* loadPrefix;    // how the service records the load
    const char* idPart;        // yuletide-<idPart>-high
    // Called only after settle(): the banner triggers capture the fixture and read its CSUtility
    // pointer at the moment of the call.
    std::function<void()> trigger;
    std::string failure;       // each failure's line
    std::string start;         // the line before each fallback ("" for none)
    std::string retry;         // followed by the new index
    // Expected once each, in this order, after the third failure.
    std::vector<std::string> stops;
    // Null where the table expects no event for the format; the test then skips the check.
    const char* stopEvent;
    // Follows the single failure when triple mode is off.
    std::string notEnabled;
    // The event expected once when the only load fails with triple mode off; null skips the check.
    const char* singleEvent;

    // Three failures in triple mode, as the layer logs them.
    std::vector<std::string> tripleLines() const {
        std::vector<std::string> out;
        // The variable is the index after each failure: 2, 3, then 4. Indexes 2 and 3 announce a
        // retry, 4 is past the last tier and does not. The interstitial gets failure, start,
        // "No.2", failure, start, "No.3", failure, start and its two stop lines, ten in all; the
        // rewarded interstitial has no start line and one stop line, which makes six.
        for (int tier = 2; tier <= 4; ++tier) {
            out.push_back(failure);
            if (!start.empty()) out.push_back(start);
            if (tier <= 3) out.push_back(retry + std::to_string(tier));
        }
        out.insert(out.end(), stops.begin(), stops.end());
        return out;
    }
    std::vector<std::string> offLines() const { return {failure, notEnabled}; }
};

// The parameter is just the format's name. The full case is built in SetUp because two triggers
// capture the fixture, which does not exist yet when the parameter list is made.
class TierRuleTest : public FormatsTest, public ::testing::WithParamInterface<std::string> {
protected:
    TierCase c;
    void SetUp() override {
        FormatsTest::SetUp();
        // Comes before the case is used so that the start-up loads are finished with and a
        // failLoads budget set by the test is spent on the test's own loads.
        settle();
        const std::string& which = GetParam();
        // The texts are compared character for character with the log, so their spelling and the
        // trailing spaces of the banners' start line must stay as they are. Any name not matched
        // by an earlier branch ends in the last one, the large banner.
        if (which == "interstitial")
            c = {"interstitial", "interstitial", "load Interstitial", "inter",
                 [] { CSInterestitials::Instance()->loadInterestitials(); },
                 "InterHandleFailedToReceiveAd event received with message: No fill",
                 "Starting Tripple Ads Configuration.", "Loading Inter No.",
                 {"Tried 3 Inters, None Available.", "Not Loading Inters Any More."}, "SDK_3_InterFailtoLoad",
                 "Tripple IDs not enabled. Cannot move Forward.", nullptr};
        else if (which == "rewarded")
            c = {"rewarded", "rewarded", "load Rewarded ", "rewarded",
                 [] { CSRewardedVideo::Instance()->loadRewardedVideoAds(); },
                 "HandleRewardedAdFailedToLoad event received with message: No fill",
                 "Starting Tripple Ads Configuration.", "Loading RewardedVideoAd No.",
                 {"Tried 3 RewardedAds, None Available."}, "SDK_3_RewardedVideoFailtoLoad",
                 "Tripple Ads Not Enabled. Discontinuing RewardedAds", "SDK_RewardedVideoFailedtoLoad"};
        else if (which == "rewardedInterstitial")
            c = {"rewardedInterstitial", "rewardedInterstitial", "load RewardedInterstitial", "rewardedinter",
                 [] { CSRewardedInterestitial::Instance()->loadRewardedInterestitial(); },
                 "Error in Loading adLoadCallback: No fill", "", "Showing RewardedInter No.",
                 {"Tried 3 RewardedInters, None Available."}, nullptr,
                 "Halting Tripple Rewarded Inters: Its disabled.", nullptr};
        else if (which == "banner")
            c = {"banner", "banner", "load Banner", "banner",
                 [this] { f->ShowBanner(AdSize::banner(), AdPosition::Top, true); },
                 "BannerHandleFailedToReceiveAd event received with message: No fill",
                 "Starting Tripple Ads Configuration.    ", "Showing Banner No.",
                 {"Tried 3 Banners, None Available."}, "SDK_3_BannerFailtoLoad",
                 "Tripple Ads Not Enabled. Discontinuing Banner Ads", "SDK_BannerFailedtoLoad"};
        else
            c = {"bigBanner", "bigBanner", "load BigBanner", "bigbanner",
                 [this] { f->showBigBanner(AdPosition::BottomLeft); },
                 "BigBannerHandleFailedToReceiveAd event received with message: No fill",
                 "Starting Tripple Ads Configuration.    ", "Showing BigBanner No.",
                 {"Tried 3 BigBanners, None Available."}, "SDK_3_B_BanerFailtoLoad",
                 "Tripple Ads Not Enabled. Discontinuing BigBanner Ads", "BigBanerFailedtoLoad"};
    }
    // Both banner kinds live in one CSBanners object but keep separate indexes, hence the two
    // different getters at the end.
    std::int32_t tierNow() const {
        const std::string& w = GetParam();
        if (w == "interstitial") return CSInterestitials::Instance()->tier();
        if (w == "rewarded") return CSRewardedVideo::Instance()->tier();
        if (w == "rewardedInterstitial") return CSRewardedInterestitial::Instance()->tier();
        if (w == "banner") return CSBanners::Instance()->bannerTier();
        return CSBanners::Instance()->bigBannerTier();
    }
    // The layer's lines since `from` that are among `wanted`, in order.
    std::vector<std::string> relevant(std::size_t from, const std::vector<std::string>& wanted) const {
        // Lines outside the wanted list are dropped, while repeats are kept. A comparison with the
        // result therefore checks the order and number of the expected lines and says nothing
        // about other lines.
        std::vector<std::string> out;
        for (const std::string& l : layerLines(from))
            if (std::find(wanted.begin(), wanted.end(), l) != wanted.end()) out.push_back(l);
        return out;
    }
};

TEST_P(TierRuleTest, InTripleModeTheThreeTiersAreTriedInOrderThenTheFormatStops) {
    // Three failures are just enough to use up high, med and low; with fewer, a later tier would
    // load and the stop would not be reached.
    service(std::string("ads.") + c.settingsKey + ".failLoads", 3);
    // Taken right before the trigger, so the same texts written during start-up cannot be counted.
    const std::size_t from = mark();
    c.trigger();
    runSeconds(1.5);  // one cycle; the later try of a full-screen format comes 2 s after its stop
    const std::string base = kPublisher + std::string(c.idPart);
    EXPECT_THAT(requests(c.loadPrefix), ElementsAre(HasSubstr(base + "-high"), HasSubstr(base + "-med"),
                                                    HasSubstr(base + "-low")));
    EXPECT_THAT(relevant(from, c.tripleLines()), ElementsAreArray(c.tripleLines()));
    if (c.stopEvent) {
        EXPECT_EQ(events(c.stopEvent), 1u);
    }
    // After the stop the index is back at the first tier, so the next load begins with the high
    // identifier again.
    EXPECT_EQ(tierNow(), 1);
}

TEST_P(TierRuleTest, WithoutTripleModeTheLowIdentifierIsAskedForOnceAndNothingIsRetried) {
    // Has to be switched before the trigger, since the mode decides which identifier this first
    // load asks for.
    f->UseTrippleIDs = false;
    service(std::string("ads.") + c.settingsKey + ".failLoads", 1);
    const std::size_t from = mark();
    c.trigger();
    runSeconds(1.5);  // before the later try of a full-screen format
    // A single matcher also proves that no second request followed within the 1.5 seconds.
    EXPECT_THAT(requests(c.loadPrefix), ElementsAre(HasSubstr(kPublisher + std::string(c.idPart) + "-low")));
    EXPECT_THAT(relevant(from, c.offLines()), ElementsAreArray(c.offLines()));
    if (c.singleEvent) {
        EXPECT_EQ(events(c.singleEvent), 1u);
    }
    // The rewarded interstitial alone sets its index back; the others keep 3.
    EXPECT_EQ(tierNow(), GetParam() == "rewardedInterstitial" ? 1 : 3);
}

// The parameter becomes the suffix of the test name, so it may hold only letters, digits and
// underscores. A new format needs a branch in both SetUp and tierNow(), or it would be treated as
// the large banner.
INSTANTIATE_TEST_SUITE_P(Formats, TierRuleTest,
                         ::testing::Values("interstitial", "rewarded", "rewardedInterstitial", "banner", "bigBanner"),
                         [](const auto& p) { return p.param; });

// The first load succeeds but leaves the index at 3. With triple mode back on, the second load
// still starts from 3, and its one failure moves the index to 4, past the last tier, so the stop
// lines come without a retry.
TEST_F(FormatsTest, TripleModeSwitchedOnAfterALoadWithoutItEndsTheNextFailureAtOnce) {
    settle();
    f->UseTrippleIDs = false;
    CSInterestitials::Instance()->loadInterestitials();  // the index becomes 3
    runSeconds(1);
    f->UseTrippleIDs = true;
    service("ads.interstitial.failLoads", 1);
    const std::size_t from = mark();
    CSInterestitials::Instance()->loadInterestitials();
    runSeconds(2);
    // Both loads ask for the low identifier: the first because triple mode is off, the second
    // because the index was still 3.
    EXPECT_THAT(requests("load Interstitial"), ElementsAre(HasSubstr("-low"), HasSubstr("-low")));
    EXPECT_THAT(layerLines(from), ::testing::IsSupersetOf({"Starting Tripple Ads Configuration.",
                                                           "Tried 3 Inters, None Available."}));
    EXPECT_EQ(count("Loading Inter No.4"), 0u);
}

TEST_F(FormatsTest, OneIdentifierCanBeMadeToFailAndTheNextTierTakesOver) {
    // Must be set before settle(), because the start-up load is the one under test. Part of an
    // identifier is enough to match, and this part fits the high tier of the rewarded video alone,
    // not "rewardedinter".
    service("ads.failIds", Value::List{Value("yuletide-rewarded-high")});
    settle();
    EXPECT_TRUE(logged("HandleRewardedAdFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(logged("Loading RewardedVideoAd No.2"));
    EXPECT_THAT(CSRewardedVideo::Instance()->lastAdUnitId(), HasSubstr("yuletide-rewarded-med"));
    EXPECT_TRUE(f->isRewardedVideoAvailable());
}

// Traced through: the high load fails, med loads and the index stays 2; the second show asks for
// med directly; hiding sets the index to 1; the third show asks for high. That gives the four
// requests high, med, med, high.
TEST_F(FormatsTest, ABannerThatLoadedOnTierTwoAsksForTierTwoAgainUntilItIsHidden) {
    settle();
    // The budget of one is spent by the first load, so the later loads succeed.
    service("ads.banner.failLoads", 1);
    f->ShowBanner(AdSize::banner(), AdPosition::Top, true);
    runSeconds(2);
    EXPECT_EQ(count("Showing Banner No.2"), 1u);
    EXPECT_EQ(CSBanners::Instance()->bannerTier(), 2);
    f->ShowBanner(AdSize::banner(), AdPosition::Bottom, true);
    runSeconds(1);
    f->hideBanner();
    EXPECT_EQ(CSBanners::Instance()->bannerTier(), 1);
    f->ShowBanner(AdSize::banner(), AdPosition::Top, true);
    runSeconds(1);
    EXPECT_THAT(requests("load Banner"), ElementsAre(HasSubstr("-high"), HasSubstr("-med"), HasSubstr("-med"),
                                                     HasSubstr("-high")));
}

TEST_F(FormatsTest, AnAnswerWithNeitherAdNorErrorCountsAsAFailureWithTheShortLine) {
    settle();
    service("ads.interstitial.emptyAnswer", true);
    service("ads.rewarded.emptyAnswer", true);
    // With triple mode off a failed load is not followed by the next tier, which leaves one
    // failure per call to look at.
    f->UseTrippleIDs = false;
    CSInterestitials::Instance()->loadInterestitials();
    CSRewardedVideo::Instance()->loadRewardedVideoAds();
    runSeconds(1);
    EXPECT_TRUE(logged("InterHandleFailedToReceiveAd event received"));
    EXPECT_TRUE(logged("HandleRewardedAdFailedToLoad event received"));
}

TEST_F(FormatsTest, InTestModeTheCycleRetriesTheOneTestIdentifier) {
    // Starts at the splash instead of settling, so that test mode and the failing identifiers are
    // in place before the simulated time runs in which the first ads load.
    f = &loadSplash();
    f->EnableTestMode = true;
    service("ads.failIds", Value::List{Value("ca-app-pub")});  // the published test identifiers always fill
    runSeconds(2);
    EXPECT_TRUE(CSInterestitials::Instance()->held());
    service("ads.interstitial.failLoads", 3);  // a whole format can still be down
    // Set by hand because settle() is not called here; without it the start-up loads would be
    // among the matches below.
    requestsFrom = AdService::of(engine).requests().size();
    CSInterestitials::Instance()->loadInterestitials();
    runSeconds(2);
    // In test mode the three tiers share this identifier: the index still advances after each
    // failure, but the request text stays the same.
    const std::string test = "ca-app-pub-3940256099942544/1033173712";
    EXPECT_THAT(requests("load Interstitial"),
                ElementsAre("load Interstitial " + test, "load Interstitial " + test, "load Interstitial " + test));
}

// ---------------------------------------------------------------------------
// Interstitials

TEST_F(FormatsTest, AnEarlyRequestIsRefusedButItsCallbackRunsOnceAfterTheNextClose) {
    // The refused call still stores its callback. The later show passes none and leaves the stored
    // one in place, so it runs when that interstitial closes.
    f = &loadSplash();
    int closed = 0;
    EXPECT_FALSE(f->ShowInterestitial([&] { ++closed; }));
    EXPECT_TRUE(logged("SDK is not Initialized. Make sure you have called init funtion."));
    // Long enough to get past the splash and have an interstitial loaded for the show below.
    runSeconds(8);
    // An interval of 0 keeps the time gate from refusing the request, whatever full-screen ad was
    // shown during start-up.
    f->adTimerInter = 0;
    EXPECT_TRUE(f->ShowInterestitial());
    runUntil([&] { return closed > 0; });
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(logged("Calling Inter Ad Closed Custom Event."));
    // The stored callback is emptied once it has been called; this is what keeps the second close
    // below from running it again.
    EXPECT_FALSE(CSInterestitials::Instance()->InterAdClosedCallBack);
    // A second close without a new callback calls nothing.
    runSeconds(2);
    EXPECT_TRUE(f->ShowInterestitial());
    runSeconds(4);
    EXPECT_EQ(closed, 1);
}

TEST_F(FormatsTest, TheTimeGateRefusesARequestTooSoonAfterTheLastAd) {
    settle();
    // Ten minutes is far more than has passed since the start-up ad, so only the gate can be the
    // cause of the refusal.
    f->adTimerInter = 600;
    EXPECT_FALSE(f->ShowInterestitial());
    EXPECT_TRUE(logged("Cannot Show Ads because of time."));
    // The refusal comes before the service is asked, so the loaded interstitial is not used up.
    EXPECT_TRUE(requests("show Interstitial").empty());
}

// The pacing clock starts again when an interstitial closes, not when it
// opened: a long ad does not use up the gate.
TEST_F(FormatsTest, TheTimeGateCountsFromTheCloseOfALongInterstitial) {
    settle();
    service("ads.showDuration", 40.0);
    f->adTimerInter = 0;
    ASSERT_TRUE(f->ShowInterestitial());
    runUntil([&] { return f->AdShowingAtTheMoment; });
    // The ad stays up for 40 seconds, so the wait needs a limit above that.
    runUntil([&] { return !f->AdShowingAtTheMoment; }, 60);
    ASSERT_TRUE(logged("InterHandleAdClosed event received"));
    // The numbers separate the two ways of counting. Measured from the opening, about 41 seconds
    // have passed and a 30-second gate would be open; measured from the close it is about 1
    // second, so the request must be refused.
    f->adTimerInter = 30;
    runSeconds(1);
    const std::size_t shows = requests("show Interstitial").size();
    EXPECT_FALSE(f->ShowInterestitial());
    EXPECT_TRUE(logged("Cannot Show Ads because of time."));
    EXPECT_EQ(requests("show Interstitial").size(), shows);
}

TEST_F(FormatsTest, TheOpenedAndClosedEventsSetAndClearTheFullScreenFlag) {
    settle();
    EXPECT_TRUE(f->ShowInterestitial());
    runUntil([&] { return f->AdShowingAtTheMoment; });
    EXPECT_TRUE(f->AdShowingAtTheMoment);
    EXPECT_EQ(events("InterestitialShown"), 1u);
    runUntil([&] { return !f->AdShowingAtTheMoment; });
    EXPECT_FALSE(f->AdShowingAtTheMoment);
    EXPECT_TRUE(logged("InterHandleAdClosed event received"));
    // An ad that fails to show leaves the flag as it was.
    runSeconds(1);
    service("ads.interstitial.show", "fail");
    // True means only that the service took the request. With "fail" the error arrives later as an
    // event, so the return value cannot tell whether the ad appeared.
    EXPECT_TRUE(f->ShowInterestitial());
    runSeconds(1);
    EXPECT_TRUE(logged("InterHandleAdFailedToShowAd event received with error: The ad could not be shown"));
    EXPECT_FALSE(f->AdShowingAtTheMoment);
}

// Which full-screen ad each of a series of requests led to: 'I' an
// interstitial, 'C' the cross-promotion interstitial.
std::string cadence(Engine& engine, CSUtility& f, int requests, const std::function<void()>& between) {
    std::string out;
    for (int i = 0; i < requests; ++i) {
        // Marks where this turn's requests begin, so that a show from an earlier turn is not
        // counted again.
        const auto before = AdService::of(engine).requests().size();
        f.ShowInterestitial();
        if (f.CPisBeingShown) {
            out += 'C';
            // Closed by hand at once; if it stayed on screen, the next request would be refused by
            // the rule of one full-screen ad at a time.
            f.onCPAdClosed();
        } else {
            const auto& all = AdService::of(engine).requests();
            // The cast gives the signed offset that iterator arithmetic works with. Only requests
            // from this turn are searched.
            const bool shown = std::any_of(all.begin() + static_cast<long>(before), all.end(), [](const std::string& r) {
                return r.rfind("show Interstitial", 0) == 0;
            });
            // A turn that led to neither ad leaves '-', so a refused request shows up in its own
            // place and does not shift the letters after it.
            out += shown ? 'I' : '-';
        }
        between();
    }
    return out;
}

TEST_F(FormatsTest, CrossPromotionTakesEveryTurnItsCountComesRound) {
    settle();
    auto wait = [this] { runSeconds(4); };  // the interstitial closes and the next one loads
    // A count of n puts n interstitials before each cross-promotion: 1 gives IC, and the value in
    // force after settling behaves as 2, giving IIC. Six requests are two whole rounds, so the
    // next pattern starts from a fresh round.
    EXPECT_EQ(cadence(engine, *f, 6, wait), "IICIIC");
    f->CrossPromoCount = 1;
    EXPECT_EQ(cadence(engine, *f, 4, wait), "ICIC");
    // Zero means no turn for the cross-promotion, not a turn on every request.
    f->CrossPromoCount = 0;
    EXPECT_EQ(cadence(engine, *f, 3, wait), "III");
    f->EnableCrossPromo = false;
    // Back to 1, which gave ICIC above, so that only the disabled switch can explain the missing
    // turns.
    f->CrossPromoCount = 1;
    EXPECT_EQ(cadence(engine, *f, 3, wait), "III");
}

TEST_F(FormatsTest, AnInterstitialTheServiceCannotShowIsReloadedAndTheCrossPromotionTakesOver) {
    settle();
    // "cannot" differs from "fail": the layer learns during the call itself that the ad is not
    // showable and can turn to the cross-promotion before returning.
    service("ads.interstitial.show", "cannot");
    service("ads.interstitial.failLoads", 1);  // the reload fails on the current tier first
    // True although no interstitial appears, because the cross-promotion took its place.
    EXPECT_TRUE(f->ShowInterestitial());
    EXPECT_TRUE(f->CPisBeingShown);
    EXPECT_EQ(CSInterestitials::Instance()->tier(), 1);  // set back after the reload was asked for
    // No frame has run since the call, so the failure of this reload has not arrived and no
    // request for the med tier can follow yet.
    EXPECT_THAT(requests("load Interstitial"), ElementsAre(HasSubstr("-high")));
}

TEST_F(FormatsTest, WithNoCrossPromotionToShowTheRequestFallsBackToTheInterstitialOnce) {
    settle();
    f->EnableCrossPromo = false;
    CSInterestitials* inter = CSInterestitials::Instance();
    // Nothing held: the cross-promotion cannot help either; a reload from tier 1 starts.
    service("ads.interstitial.failLoads", -1);
    // Asking for a load while an interstitial is held destroys the held one, and with every load
    // failing no usable one replaces it.
    inter->loadInterestitials();
    runSeconds(3);
    // The handle stays non-null after its ad is destroyed. A non-null held() therefore does not
    // mean that there is something to show.
    ASSERT_TRUE(inter->held());
    const std::size_t loads = requests("load Interstitial").size();
    // The held handle (destroyed by the last reload) cannot be shown: a reload
    // starts, the cross-promotion has nothing, and the second pass reloads again.
    EXPECT_FALSE(f->ShowInterestitial());
    EXPECT_TRUE(logged("There no Data for CP or CP is Disabled. Stoping execution "));
    EXPECT_TRUE(logged("CP has Failed trying to show other Ad"));
    EXPECT_TRUE(logged("Inter Ad Failed to Show."));
    // One reload comes from the first pass and one from the second, after the cross-promotion had
    // nothing to offer. A third would mean that the fallback goes round again.
    EXPECT_EQ(requests("load Interstitial").size(), loads + 2);
    // The mark of the failed cross-promotion is cleared once the second pass is over, so it does
    // not carry over into the next request.
    EXPECT_FALSE(f->cpHasFailed);
}

// ---------------------------------------------------------------------------
// Rewarded videos

TEST_F(FormatsTest, ARewardedVideoEarnedRunsItsCompletionOnceInALaterFrame) {
    settle();
    int completed = 0, failed = 0;
    // The callback must come from the frame's work, never from the close handler.
    int completedAtClose = -1;
    // The sink runs while the line is being logged and so samples the counter inside the close
    // handler. 0 means the callback had not run yet, 1 that it ran too early, and -1 that the
    // close line never came.
    const int sink = engine.log().addSink([&](const LogLine& line) {
        if (line.text == "CustomUtilitiesSettings: HandleRewardedVideoAdClosed event received") completedAtClose = completed;
    });
    f->showRewardedVideoAds([&] { ++completed; }, [&] { ++failed; });
    runUntil([&] { return completed > 0; });
    // The sink refers to local variables of this test, so it has to be removed before they go out
    // of scope.
    engine.log().removeSink(sink);
    EXPECT_EQ(completedAtClose, 0);
    // Extra frames after the first run give a second run of the callback the chance to show
    // itself.
    frames(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(logged("Rewarded Video Ad is not completed or callback is Null."));
    EXPECT_EQ(events("RewardedVideoShown"), 1u);
}

TEST_F(FormatsTest, ARewardedVideoClosedWithoutItsRewardRunsNothing) {
    settle();
    service("ads.rewarded.reward", false);
    int completed = 0;
    f->showRewardedVideoAds([&] { ++completed; }, nullptr);
    // Nothing signals that a callback was left out, so the test lets enough time pass for the ad
    // to open and close.
    runSeconds(4);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(logged("Rewarded Video Ad is not completed or callback is Null."));
}

TEST_F(FormatsTest, ARewardedVideoAskedForRightAfterACloseFailsAndLoadsAgain) {
    settle();
    // Set after settling, so the first ad is already loaded. Its replacement now takes two seconds
    // and cannot be ready when the second request comes right after the close.
    service("ads.loadLatency", 2.0);
    f->showRewardedVideoAds(nullptr, nullptr);
    runUntil([&] { return logged("HandleRewardedVideoAdClosed event received"); });
    const std::size_t loads = requests("load Rewarded ").size();
    int failed = 0;
    f->showRewardedVideoAds([] {}, [&] { ++failed; });
    // Still 0 directly after the call: the failure callback is not run inside it but in one of the
    // following frames.
    EXPECT_EQ(failed, 0);
    frames(2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(requests("load Rewarded ").size(), loads + 1);
}

// Before the service is ready a request is refused outright; once ready, a
// request that finds nothing loaded runs its failure callback (the watch
// control says so) and starts a load.
TEST_F(FormatsTest, ARewardedVideoNeverLoadedRunsItsFailureCallbackAndStartsALoad) {
    // Set before the splash so that the start-up loads fail too and no rewarded video is ever
    // held.
    service("ads.rewarded.failLoads", -1);
    f = &loadSplash();
    int paid = 0, failed = 0;
    f->showRewardedVideoAds([&] { ++paid; }, [&] { ++failed; });
    EXPECT_TRUE(logged("SDK is not Initialized. Make sure you have called init function."));
    frames(2);
    // The refusal before the service is ready runs neither callback, unlike the failed request
    // further down.
    EXPECT_EQ(failed, 0);
    runSeconds(8);
    // Waits for a load in progress to end, so that the load looked for below can be put down to
    // the request.
    runUntil([&] { return !CSRewardedVideo::Instance()->loading(); }, 5);
    // Serves both as a count and as the index of the first load request made after this point.
    const std::size_t loads = AdService::of(engine).loadRequests().size();
    f->showRewardedVideoAds([&] { ++paid; }, [&] { ++failed; });
    frames(3);
    EXPECT_TRUE(logged("Rewarded Ad is Null or SDK Not Initialized, Returning."));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(paid, 0);
    // An ASSERT, because the next line indexes the list at this position and must not be reached
    // if nothing was added.
    ASSERT_GT(AdService::of(engine).loadRequests().size(), loads);  // a load started
    EXPECT_EQ(AdService::of(engine).loadRequests()[loads].format, AdFormat::Rewarded);
}

// A format whose loads all failed tries again later: the wait doubles up to
// 64 s and starts over at 2 s once a load succeeds.
TEST_F(FormatsTest, AFormatWhoseLoadsAllFailedTriesAgainWithAGrowingWait) {
    service("ads.interstitial.failLoads", -1);
    settle();
    // A reference into the singleton, so each read below sees the state after the time that has
    // run.
    const AdRetry& retry = CSInterestitials::Instance()->retry();
    std::vector<double> waits;
    // Settling may already have used some tries, so the first value is not checked. From a wait of
    // 2 the doubling 4, 8, 16, 32, 64 takes five steps; seven samples give six, enough to reach
    // the limit from any starting point.
    for (int cycle = 0; cycle < 7; ++cycle) {
        // The limit of 70 seconds lies just above the longest wait of 64.
        runUntil([&] { return retry.waiting(); }, 70);
        ASSERT_TRUE(retry.waiting());
        waits.push_back(retry.nextWait());
        runUntil([&] { return !retry.waiting(); }, 70);
    }
    // Each try doubles the wait of the next, to 64 s at most.
    for (std::size_t i = 1; i < waits.size(); ++i) EXPECT_EQ(waits[i], std::min(waits[i - 1] * 2, 64.0)) << i;
    EXPECT_EQ(waits.back(), 64.0);
    // The network comes back: the next try loads, and the wait starts over.
    service("ads.interstitial.failLoads", 0);
    // The try that loads may be up to 64 seconds away, since the service's recovery does not
    // shorten a wait already running.
    runUntil([&] { return CSInterestitials::Instance()->held() != nullptr; }, 70);
    ASSERT_NE(CSInterestitials::Instance()->held(), nullptr);
    EXPECT_EQ(retry.nextWait(), AdRetry::kFirstWait);
    EXPECT_FALSE(retry.waiting());
}

// A rewarded interstitial once shown is used: a later request does not hand
// it to the service again but tells the caller and loads a new one.
TEST_F(FormatsTest, ARewardedInterstitialUsedUpIsNotShownAgainButReloaded) {
    settle();
    service("ads.rewardedInterstitial.failLoads", -1);  // the reload after the close fails for good
    int failed = 0;
    f->showRewardedIntertitial(nullptr, nullptr, nullptr);
    runSeconds(4);  // shown and closed; its reloads fail
    // Without this precondition the request below would be an ordinary show and the test would
    // prove nothing.
    ASSERT_FALSE(CSRewardedInterestitial::Instance()->isRewardedIntertitialAvailable());
    const std::size_t shows = requests("show RewardedInterstitial").size();
    const std::size_t loads = requests("load RewardedInterstitial").size();
    // Lets a running load finish first, so that the rise in load requests below comes from the
    // call.
    runUntil([&] { return !CSRewardedInterestitial::Instance()->loading(); }, 5);
    f->showRewardedIntertitial(nullptr, nullptr, [&] { ++failed; });
    frames(2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(requests("show RewardedInterstitial").size(), shows);
    // Greater than, not exactly one more: a load that fails at once may already have been followed
    // by the next tier.
    EXPECT_GT(requests("load RewardedInterstitial").size(), loads);
}

// ---------------------------------------------------------------------------
// One full-screen ad at a time

struct OnScreenCase {
    const char* name;
    // Must return with an ad pending or on screen. It takes CSUtility as an argument because the
    // table is built before any fixture exists.
    std::function<void(CSUtility&)> putOnScreen;
    const char* appOpenLine;  // what a show of the held app-open ad writes meanwhile
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const OnScreenCase& c, std::ostream* os) { *os << c.name; }

class OneAtATimeTest : public FormatsTest, public ::testing::WithParamInterface<OnScreenCase> {};

TEST_P(OneAtATimeTest, NoOtherFullScreenAdOpensOverIt) {
    const OnScreenCase& c = GetParam();
    settle();
    // An app-open ad has to be ready, otherwise its refusal could simply mean that there was
    // nothing to show.
    ASSERT_TRUE(CSOpenAds::Instance()->held());
    c.putOnScreen(*f);
    frames(1);  // past the moment the ad stamped, so the time gate (interval 0) is open
    ASSERT_TRUE(f->isFullScreenAdOnScreen());
    // The bare prefixes "show " and "load " cover all formats at once, so a refusal that reached
    // the service for any of them changes a count.
    const std::size_t shows = requests("show ").size();
    const std::size_t loads = requests("load ").size();
    const auto heldInterstitial = CSInterestitials::Instance()->held();
    // Already true in the cross-promotion case, so the check is that a refused call leaves the
    // flag alone, not that the flag is false.
    const bool crossPromotionWasUp = f->CPisBeingShown;
    const std::size_t from = mark();

    EXPECT_FALSE(f->ShowInterestitial());
    EXPECT_FALSE(f->internalShowCPAd());
    EXPECT_EQ(f->CPisBeingShown, crossPromotionWasUp);
    int paid = 0, failed = 0;
    f->showRewardedVideoAds([&] { ++paid; }, [&] { ++failed; });
    // The first two callbacks both count as paid, so running either outcome of an ad that was
    // never shown would be noticed; only the third may run.
    f->showRewardedIntertitial([&] { ++paid; }, [&] { ++paid; }, [&] { ++failed; });
    CSOpenAds::Instance()->showOpenAds();
    // The failure callbacks are delivered by a later frame, not during the calls.
    frames(2);

    // The superset check ignores order and other lines. The app-open line comes from the case
    // because that format has its own wording when it is itself the ad on screen.
    const std::vector<std::string> refusals{"Cannot Show Ads, another full-screen Ad is on screen.",
                                            "Cannot Show Rewarded Video, another full-screen Ad is on screen.",
                                            "Cannot Show Rewarded Intertitial, another full-screen Ad is on screen.",
                                            "Cannot Show CP Ad, another full-screen Ad is on screen.",
                                            c.appOpenLine};
    EXPECT_THAT(layerLines(from), ::testing::IsSupersetOf(refusals));
    EXPECT_EQ(requests("show ").size(), shows);
    // Nothing held is used up, destroyed or reloaded by a refusal.
    EXPECT_EQ(requests("load ").size(), loads);
    EXPECT_EQ(CSInterestitials::Instance()->held(), heldInterstitial);
    EXPECT_FALSE(f->cpHasFailed);
    // The callers hear that nothing was shown, and nobody is paid, not even
    // when the ad that was on screen pays its own reward and closes.
    EXPECT_EQ(failed, 2);
    // Running the ad to its end matters for the rewarded cases: a callback stored by a refused
    // request would be run now, by the reward of the other ad.
    runUntil([&] { return !f->isFullScreenAdOnScreen(); }, 10);
    frames(2);
    EXPECT_EQ(paid, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OneAtATimeTest,
    ::testing::Values(
        OnScreenCase{"interstitial",
                     [](CSUtility& f) {
                         // ASSERT works here because the lambda returns nothing, but a failure
                         // leaves only the lambda; the test's own ASSERT on
                         // isFullScreenAdOnScreen() is what stops the test. The loop then runs
                         // frames until the opened event has set the flag.
                         ASSERT_TRUE(f.ShowInterestitial());
                         while (!f.AdShowingAtTheMoment) f.engine().runFrame(1.0 / 60.0);
                     },
                     "Open Ad Not Shown, another full-screen Ad is on screen. Returning."},
        // In the service's presentation time: asked for, not opened yet.
        OnScreenCase{"interstitialAskedFor", [](CSUtility& f) { ASSERT_TRUE(f.ShowInterestitial()); },
                     "Open Ad Not Shown, another full-screen Ad is on screen. Returning."},
        OnScreenCase{"rewardedAskedFor", [](CSUtility& f) { f.showRewardedVideoAds(nullptr, nullptr); },
                     "Open Ad Not Shown, another full-screen Ad is on screen. Returning."},
        OnScreenCase{"rewardedInterstitialAskedFor",
                     [](CSUtility& f) { f.showRewardedIntertitial(nullptr, nullptr, nullptr); },
                     "Open Ad Not Shown, another full-screen Ad is on screen. Returning."},
        OnScreenCase{"crossPromotion", [](CSUtility& f) { ASSERT_TRUE(f.internalShowCPAd()); },
                     "Open Ad Not Shown, another full-screen Ad is on screen. Returning."},
        // From the moment its show is asked for, before the service puts it up.
        OnScreenCase{"appOpen", [](CSUtility&) { CSOpenAds::Instance()->showOpenAds(); },
                     "Open Ad Not Available, Already Showing. Returning."}),
    [](const auto& p) { return std::string(p.param.name); });

// A show the service accepts and then fails ends the wait for it: the layer
// takes requests again.
struct FailedShowCase {
    const char* name;
    const char* showSetting;  // ads.<format>.show
    // Has to make a request that the service accepts, since the test requires a pending show
    // directly afterwards.
    std::function<void(CSUtility&)> ask;
};
void PrintTo(const FailedShowCase& c, std::ostream* os) { *os << c.name; }

class FailedShowTest : public FormatsTest, public ::testing::WithParamInterface<FailedShowCase> {};

TEST_P(FailedShowTest, AFailureToShowEndsThePendingShow) {
    const FailedShowCase& c = GetParam();
    settle();
    // Set after settling, when the ad is already loaded, so it acts on the show and not on the
    // load.
    service(c.showSetting, "fail");
    c.ask(*f);
    // Checked before any frame runs. If nothing were pending here, the later checks for false
    // would pass without testing anything.
    ASSERT_TRUE(f->pendingShow());
    // A show that is only pending already counts as an ad on screen, which is how a second request
    // in that gap is refused. Were the pending mark not cleared on failure, every later
    // full-screen request would be turned away.
    EXPECT_TRUE(f->isFullScreenAdOnScreen());
    runSeconds(0.5);
    EXPECT_FALSE(f->pendingShow());
    EXPECT_FALSE(f->isFullScreenAdOnScreen());
    EXPECT_FALSE(f->AdShowingAtTheMoment);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FailedShowTest,
    ::testing::Values(FailedShowCase{"interstitial", "ads.interstitial.show",
                                     [](CSUtility& f) { ASSERT_TRUE(f.ShowInterestitial()); }},
                      FailedShowCase{"rewarded", "ads.rewarded.show",
                                     [](CSUtility& f) { f.showRewardedVideoAds(nullptr, nullptr); }},
                      FailedShowCase{"rewardedInterstitial", "ads.rewardedInterstitial.show",
                                     [](CSUtility& f) { f.showRewardedIntertitial(nullptr, nullptr, nullptr); }}),
    [](const auto& p) { return std::string(p.param.name); });

// A reward granted to a show that stored no completion callback must not pay
// for a later show that closes without one.
struct StaleRewardCase {
    const char* name;
    // Switched off between the two shows of the test, so that the first earns a reward and the
    // second does not.
    const char* rewardSetting;
    // Asks for the format with these callbacks (either may be empty).
    std::function<void(CSUtility&, std::function<void()>, std::function<void()>)> show;
};
void PrintTo(const StaleRewardCase& c, std::ostream* os) { *os << c.name; }

class StaleRewardTest : public FormatsTest, public ::testing::WithParamInterface<StaleRewardCase> {};

TEST_P(StaleRewardTest, ALaterCloseWithoutItsRewardPaysNothing) {
    const StaleRewardCase& c = GetParam();
    settle();
    c.show(*f, nullptr, nullptr);  // earns its reward, with nobody to pay
    // Time for the first ad to close and for the next one to load, so the second show has
    // something to present.
    runSeconds(4);
    // Comparing with a std::string compares the characters; two plain pointers would be compared
    // by address.
    const bool video = c.name == std::string("rewarded");
    // Confirms that the first show ended with no callback to run, the state from which a reward
    // could be left over.
    ASSERT_TRUE(logged(video ? "Rewarded Video Ad is not completed or callback is Null."
                             : "Rewarded Inter Ad is not completed or callback is Null."));
    // From here on no reward is granted, so a paid count of 1 could come only from the first
    // show's reward.
    service(c.rewardSetting, false);
    int paid = 0, notPaid = 0;
    c.show(*f, [&] { ++paid; }, [&] { ++notPaid; });
    runSeconds(4);
    EXPECT_EQ(paid, 0);
    // The rewarded interstitial tells its caller the ad closed unrewarded.
    EXPECT_EQ(notPaid, video ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, StaleRewardTest,
    ::testing::Values(StaleRewardCase{"rewarded", "ads.rewarded.reward",
                                      [](CSUtility& f, std::function<void()> done, std::function<void()>) {
                                          // The rewarded video takes a completion and a failure
                                          // callback but none for closing unrewarded. The third
                                          // argument is dropped here, which is why the test
                                          // expects notPaid to stay 0 for this format.
                                          f.showRewardedVideoAds(std::move(done), nullptr);
                                      }},
                      StaleRewardCase{"rewardedInterstitial", "ads.rewardedInterstitial.reward",
                                      [](CSUtility& f, std::function<void()> done, std::function<void()> notDone) {
                                          // The last argument is the callback for a request that
                                          // could not be shown, which plays no part in this rule.
                                          f.showRewardedIntertitial(std::move(done), std::move(notDone), nullptr);
                                      }}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Rewarded interstitials

TEST_F(FormatsTest, ARewardedInterstitialRunsTheCallbackOfItsOutcome) {
    settle();
    int completed = 0, notCompleted = 0;
    f->showRewardedIntertitial([&] { ++completed; }, [&] { ++notCompleted; }, nullptr);
    runSeconds(4);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(notCompleted, 0);
    EXPECT_EQ(events("RewardedInterShown"), 1u);

    service("ads.rewardedInterstitial.reward", false);
    service("ads.rewardedInterstitial.click", true);
    runSeconds(1);
    // Taken before the second show, so the search for click lines covers only the ad that was
    // clicked.
    const std::size_t from = mark();
    f->showRewardedIntertitial([&] { ++completed; }, [&] { ++notCompleted; }, nullptr);
    runSeconds(4);
    // The counters run on from the first show: completed stays at 1, and notCompleted goes from 0
    // to 1.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(notCompleted, 1);
    EXPECT_EQ(events("RewardedInterClicked"), 1u);
    // The click sends its event and writes no line of its own.
    for (const std::string& l : layerLines(from)) {
        // The line that records the analytics event contains "Click" in its name and is the one
        // exception.
        if (l != "FBEvent Loged: RewardedInterClicked") {
            EXPECT_THAT(l, ::testing::Not(HasSubstr("Click"))) << l;
        }
    }
}

TEST_F(FormatsTest, ARewardedInterstitialWithNothingLoadedFailsOnTheNextFrameAndLoadsFromTierOne) {
    // Set before settling, so the start-up loads fail and nothing is held when the request comes.
    service("ads.rewardedInterstitial.failLoads", -1);
    settle();
    // With triple mode off the load started by the request is not followed by further tiers, so
    // exactly one request is expected below.
    f->UseTrippleIDs = false;
    int failed = 0;
    f->showRewardedIntertitial(nullptr, nullptr, [&] { ++failed; });
    EXPECT_TRUE(logged("rewardedInterstitialAd is Null"));
    EXPECT_EQ(failed, 0);
    frames(1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(requests("load RewardedInterstitial").size(), 1u);
}

TEST_F(FormatsTest, ADisabledRewardedInterstitialStoresItsCallbacksAndRunsNone) {
    settle();
    f->EnableRewardedInterestitial = false;
    int calls = 0;
    // All three callbacks share one counter, so the final 0 rules out each of them.
    f->showRewardedIntertitial([&] { ++calls; }, [&] { ++calls; }, [&] { ++calls; });
    EXPECT_TRUE(logged("Rewarded Intertitial is disabled or SDK not Initiailized. Returning."));
    // Callbacks may come frames after a call, so a check right after it would not be enough.
    runSeconds(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(requests("show RewardedInterstitial").empty());
}

// ---------------------------------------------------------------------------
// Banners

TEST_F(FormatsTest, TheStandardBannerTakesTheAdaptiveSizeUnlessTheCallerOverridesIt) {
    settle();
    // Both calls pass the same size; only the last argument differs. With false the standard size
    // is replaced by the adaptive one, with true it is used as given.
    f->ShowBanner(AdSize::banner(), AdPosition::Bottom, false);
    EXPECT_TRUE(logged("Banner Size is Adaptive:True Unless it is Overridden: Override Value is False"));
    EXPECT_TRUE(logged("Showing Adaptive Banner"));
    EXPECT_EQ(CSBanners::Instance()->CurrentSimpleBannerSize.name, "ADAPTIVE");
    EXPECT_EQ(CSBanners::Instance()->CurrentSimpleBannerSize.width, 1280);
    f->ShowBanner(AdSize::banner(), AdPosition::Bottom, true);
    EXPECT_TRUE(logged("Showing Custom Size Banner"));
    EXPECT_EQ(CSBanners::Instance()->CurrentSimpleBannerSize, AdSize::banner());
}

TEST_F(FormatsTest, ASecondShowReplacesTheFirstViewAndItsLateEventsAreNotHeard) {
    settle();
    const std::size_t from = mark();
    f->ShowBanner(AdSize::banner(), AdPosition::Top, true);
    // Keeps hold of the first view so that its state can still be read after the second show has
    // replaced it.
    auto first = CSBanners::Instance()->bannerView();
    f->ShowBanner(AdSize::banner(), AdPosition::Bottom, true);
    // Both shows were made without a frame between them, so the first load's answer could arrive
    // only now, after its view was replaced. One loaded line rather than two shows that it was not
    // heard.
    runSeconds(1);
    EXPECT_TRUE(first->isDestroyed());
    std::size_t loadedLines = 0;
    for (const std::string& l : layerLines(from)) loadedLines += l == "BannerHandleAdLoaded event received";
    EXPECT_EQ(loadedLines, 1u);
    ASSERT_EQ(AdService::of(engine).visibleBanners().size(), 1u);
    EXPECT_EQ(AdService::of(engine).visibleBanners()[0]->position(), AdPosition::Bottom);
}

TEST_F(FormatsTest, HidingWithoutAViewOnlyClearsTheWishAndHidingTheLargeBannerLeavesTheOtherTier) {
    settle();
    CSBanners* b = CSBanners::Instance();
    f->hideBanner();
    EXPECT_FALSE(b->bannerBeingShown);
    // One failure for each kind moves both from tier 1 to tier 2, which makes a reset of either
    // index visible.
    service("ads.banner.failLoads", 1);
    service("ads.bigBanner.failLoads", 1);
    f->ShowBanner(AdSize::banner(), AdPosition::Top, true);
    f->showBigBanner(AdPosition::BottomLeft);
    runSeconds(1);
    EXPECT_EQ(b->bannerTier(), 2);
    EXPECT_EQ(b->bigBannerTier(), 2);
    f->hideBigBanner();
    // Hiding resets only the index of the banner that was hidden; the other keeps 2 and would ask
    // for the med tier again.
    EXPECT_EQ(b->bigBannerTier(), 1);
    EXPECT_EQ(b->bannerTier(), 2);
    EXPECT_TRUE(logged("Hiding BigBannerAds: "));
}

TEST_F(FormatsTest, ABannerAskedForDuringACrossPromotionIsWantedButNotShown) {
    settle();
    // The flag is set directly and no cross-promotion is opened, so the banner calls are tested
    // against the flag alone.
    f->CPisBeingShown = true;
    const std::size_t views = requests("create Banner").size();
    f->ShowBanner(AdSize::banner(), AdPosition::Top, true);
    f->showBigBanner(AdPosition::BottomLeft);
    EXPECT_TRUE(logged("CP Being shown cannot show Banner."));
    EXPECT_TRUE(logged("CP Being shown cannot show BigBanner."));
    // The wish is recorded although the view is refused, so these flags tell what was asked for
    // and not what is visible.
    EXPECT_TRUE(CSBanners::Instance()->bannerBeingShown);
    EXPECT_TRUE(CSBanners::Instance()->BigbannerBeingShown);
    // Compared with a count taken before the calls, so a banner view created earlier would not
    // disturb the check.
    EXPECT_EQ(requests("create Banner").size(), views);
    EXPECT_TRUE(requests("create BigBanner").empty());
}

}  // namespace
}  // namespace yt
