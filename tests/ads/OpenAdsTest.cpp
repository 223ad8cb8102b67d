/*
 * Runs the ad layer on a simulated engine and checks when app-open ads are loaded, shown, kept or
 * given up. A test first sets how the simulated services answer, then loads the splash or settles
 * in the main menu, adjusts the layer's switches, and advances time in frames or seconds. The
 * results are read from the layer's log lines, from the request list of AdService and from the
 * state of CSUtility and CSOpenAds. Order matters: switches are set after loadSplash returns but
 * before time is advanced, so that the flow meets the changed values. The parameterized suite
 * calls the return-to-foreground check directly and breaks its conditions one by one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ads/formats/CSOpenAds.h"
#include "platform/services/AdService.h"
#include "support/AdLayerFixture.h"

namespace yt {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class OpenAdsTest : public test::AdLayerTest {
protected:
    // Counts app-open load requests of any tier. Searching backwards from position 0 can match
    // just at the start of the string, so this is a prefix test, and each comparison adds 0 or 1.
    std::size_t loads() {
        std::size_t n = 0;
        for (const std::string& r : AdService::of(engine).requests()) n += r.rfind("load AppOpen", 0) == 0;
        return n;
    }
    // When the main menu started to load, in seconds since the start.
    double mainMenuAt = -1;
    // Call this before loadSplash, or the signal may fire unseen. The check on a negative value
    // keeps the first time if the menu is loaded again, and -1 still there at the end means that
    // the menu never loaded.
    void watchForMainMenu() {
        engine.scenes().sceneLoaded.connect([this](Scene& s) {
            if (s.name() == "MainMenu" && mainMenuAt < 0) mainMenuAt = engine.time().realTime();
        });
    }
};

TEST_F(OpenAdsTest, TheStartUpAdIsShownOnceWhileTheMainMenuLoadsBehindIt) {
    watchForMainMenu();
    loadSplash();
    // The answer arrives between frames; the frame's work then asks for the
    // show and starts loading the main menu.
    runUntil([&] { return logged("Open Ad ID: 1 Loaded."); });
    // The second search starts at the loaded line, so it proves the order as well as the presence.
    // If the loaded line were missing, the search would start at the end and the expectation would
    // fail.
    const auto lines = layerLines();
    const auto loaded = std::find(lines.begin(), lines.end(), "Open Ad ID: 1 Loaded.");
    EXPECT_NE(std::find(loaded, lines.end(), "Open Ad Show call Started."), lines.end());
    EXPECT_TRUE(CSUtility::Instance()->OpenAdBG->activeSelf());
    EXPECT_FALSE(logged("Displayed app open ad"));  // on screen 0.2 seconds later
    runSeconds(0.6);
    EXPECT_TRUE(logged("Displayed app open ad"));
    EXPECT_GT(mainMenuAt, 0);
    // Long enough for the ad to close and its backdrop to go. The count must still be one: an ad
    // loaded afterwards must not be shown by itself.
    runSeconds(5);
    EXPECT_EQ(count("Open Ad Show call Started."), 1u);
    EXPECT_FALSE(CSUtility::Instance()->OpenAdBG->activeSelf());
}

TEST_F(OpenAdsTest, WithAppOpenAdsOffTheMainMenuLoadsAsSoonAsTheFlagComes) {
    service("remote.fetchResult", "failure");  // keep the scene's switch
    watchForMainMenu();
    CSUtility& f = loadSplash();
    // Switched off on the live object before any time is advanced. As the fetch fails, no remote
    // value turns it on again.
    f.EnableOpenAds = false;
    runUntil([&] { return logged("Open Ads are disabled. Cannot Show."); });
    runSeconds(1);
    EXPECT_GT(mainMenuAt, 0);
    EXPECT_EQ(loads(), 0u);
}

TEST_F(OpenAdsTest, ThreeFailedTiersInTheSplashMoveOnWithoutWaitingOut) {
    // The first three loads fail, which uses up all three tiers: 1 fails and 2 is tried, 2 fails
    // and 3 is tried, 3 fails and the splash moves on.
    service("ads.appOpen.failLoads", 3);
    watchForMainMenu();
    loadSplash();
    runSeconds(6);
    EXPECT_TRUE(logged("Trying OpenAd No: 2"));
    EXPECT_TRUE(logged("Trying OpenAd No: 3"));
    EXPECT_TRUE(logged("Tried 3 Open Ads None Available; Returning."));
    EXPECT_EQ(loads(), 3u);
    EXPECT_GT(mainMenuAt, 0);
    EXPECT_LT(mainMenuAt, 4.0);  // well before the seven-second wait ends
    // Without this line in the log, the menu was reached through the failed tiers and not through
    // the timeout.
    EXPECT_FALSE(logged("Scene Switched after Waiting for Ad."));
}

TEST_F(OpenAdsTest, WithoutTripleModeAndTheServiceReadyOneFailureEndsTheWait) {
    // A failed fetch keeps the value given to UseTrippleIDs below from being replaced by a remote
    // one.
    service("remote.fetchResult", "failure");
    service("ads.appOpen.failLoads", 1);
    watchForMainMenu();
    CSUtility& f = loadSplash();
    f.UseTrippleIDs = false;
    runSeconds(4);
    EXPECT_TRUE(logged("Tripple IDs are not enabled. Returning."));
    // One load and no more: with the service ready and triple mode off, the failure does not lead
    // to the second tier.
    EXPECT_EQ(loads(), 1u);
    EXPECT_GT(mainMenuAt, 0);
}

TEST_F(OpenAdsTest, WhileTheServiceIsNotReadyTheTiersAreWalkedEvenWithoutTripleMode) {
    service("remote.fetchResult", "failure");
    service("ads.reportDelay", 10.0);  // it serves loads long before it reports that it is ready
    service("ads.appOpen.failLoads", 2);
    CSUtility& f = loadSplash();
    f.UseTrippleIDs = false;
    // Four seconds is well inside the ten-second report delay, so the layer still sees the service
    // as not ready during the whole walk, as the next check confirms.
    runSeconds(4);
    EXPECT_FALSE(f.AdsSDKInitialized);
    std::vector<std::string> ids;
    for (const std::string& r : AdService::of(engine).requests())
        if (r.rfind("load AppOpen", 0) == 0) ids.push_back(r);
    // The range below takes three elements, so a shorter list has to stop the test here. More than
    // three are accepted, since a further load may follow once the ad has been shown.
    ASSERT_GE(ids.size(), 3u);
    // Two failures and then a success: the high id fails, the medium id fails, the low id loads,
    // and the log names it as number 3.
    EXPECT_THAT(std::vector<std::string>(ids.begin(), ids.begin() + 3),
                ElementsAre(HasSubstr("openad-high"), HasSubstr("openad-med"), HasSubstr("openad-low")));
    EXPECT_TRUE(logged("Open Ad ID: 3 Loaded."));
}

TEST_F(OpenAdsTest, AServiceThatNeverBecomesReadyAnswersNoLoadAndTheSplashWaitsOut) {
    service("ads.initNever", true);
    loadSplash();
    // Runs past the seven-second wait of the splash, with some room for the consent step before
    // it.
    runSeconds(9);
    // The single request gets neither a success nor a failure. A failure would have started the
    // next tier, so silence leaves the count at one and the timeout as the way out.
    EXPECT_EQ(loads(), 1u);
    EXPECT_FALSE(logged("Open Ad ID: 1 Loaded."));
    EXPECT_FALSE(logged("Failed to load the open ad. (reason: No fill) "));
    EXPECT_TRUE(logged("Scene Switched after Waiting for Ad."));
    EXPECT_EQ(engine.scenes().activeSceneName(), "MainMenu");
}

TEST_F(OpenAdsTest, WhenTheWaitEndsFirstTheMenuLoadsAndALateAdIsOnlyHeld) {
    // Nine seconds is longer than the seven-second wait, so the menu is already chosen when the ad
    // arrives. The 14 seconds run below cover both events.
    service("ads.loadLatency", 9.0);
    loadSplash();
    runSeconds(14);
    EXPECT_TRUE(logged("Scene Switched after Waiting for Ad."));
    EXPECT_EQ(engine.scenes().activeSceneName(), "MainMenu");
    EXPECT_TRUE(logged("Open Ad ID: 1 Loaded."));
    EXPECT_FALSE(logged("Open Ad Show call Started."));
    EXPECT_TRUE(CSOpenAds::Instance()->held());
}

TEST_F(OpenAdsTest, RemoteValuesThatArriveWhileTheGivenUpSplashLoadsTheMenuFindTheSplashLeft) {
    // The splash gives up seven seconds after the consent step, before the
    // remote values; they and an app-open ad arrive while the main menu is
    // still loading.
    service("remote.fetchLatency", 7.2);
    // Keeps the menu loading for a second after the splash gives up, which makes a window from
    // about 7 to 8 seconds. The values at 7.2 and the ad after them must both fall inside it.
    service("scenes.backgroundLoadTime", 1.0);
    int menus = 0;
    engine.scenes().sceneLoaded.connect([&](Scene& s) { menus += s.name() == "MainMenu"; });
    loadSplash();
    runUntil([&] { return logged("Scene Switched after Waiting for Ad."); }, 7.5);
    // These three assertions pin down the starting point of the race: the wait is over, no load
    // was asked for and the menu is not in yet. If the timings drift, the test stops here and does
    // not pass for the wrong reason.
    ASSERT_TRUE(logged("Scene Switched after Waiting for Ad."));
    ASSERT_FALSE(logged("Call sent to load OpenAds."));
    ASSERT_EQ(menus, 0);
    runUntil([&] { return logged("Open Ad ID: 1 Loaded."); }, 1);
    ASSERT_EQ(menus, 0) << "the ad must come while the menu is still loading";
    runSeconds(3);
    // A late ad that started the scene change again would load the menu twice, so both the signal
    // count and the log count must be exactly one.
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(count("Loading Scene: MainMenu"), 1u);
    EXPECT_FALSE(logged("Open Ad Show call Started."));
    EXPECT_TRUE(CSOpenAds::Instance()->held());
}

TEST_F(OpenAdsTest, WithMultipleAdsOffNothingIsLoadedAfterTheFirstCloses) {
    CSUtility& f = loadSplash();
    (void)f;
    CSOpenAds::Instance()->ShowMultipleOpenAds = false;
    service("remote.fetchResult", "failure");
    runSeconds(8);
    // Proves that the ad really closed. Otherwise a single load could just mean that the first ad
    // was still on screen.
    EXPECT_TRUE(logged("Closed app open ad"));
    EXPECT_EQ(loads(), 1u);
}

TEST_F(OpenAdsTest, AnAdHeldForMoreThanFourHoursIsNotShownOnReturn) {
    settleInMainMenu();
    ASSERT_TRUE(CSOpenAds::Instance()->held());  // reloaded after the start-up ad closed
    // Moves the wall clock alone and runs no frames, so the held ad ages by five hours while the
    // rest of the layer stays as it was.
    engine.time().setUtcNow(engine.time().utcNow() + std::chrono::hours(5));
    engine.setFocus(false);
    engine.setFocus(true);
    frames(1);
    // Both lines are needed: the first shows that the return check let the ad through, the second
    // that the show itself then turned it down because of its age.
    EXPECT_TRUE(logged("Showing OpenAd on State Changed."));
    EXPECT_TRUE(logged("Open Ad is not Available at the moment."));
    EXPECT_FALSE(CSOpenAds::Instance()->showing());
}

// The four hours are hours: an ad held three is still good.
TEST_F(OpenAdsTest, AnAdHeldForThreeHoursIsShownOnReturn) {
    settleInMainMenu();
    ASSERT_TRUE(CSOpenAds::Instance()->held());
    engine.time().setUtcNow(engine.time().utcNow() + std::chrono::hours(3));
    engine.setFocus(false);
    engine.setFocus(true);
    // A show takes a moment to reach the screen, so one frame, as in the expired case, would be
    // too short to see it as showing.
    runSeconds(0.5);
    EXPECT_TRUE(logged("Showing OpenAd on State Changed."));
    EXPECT_FALSE(logged("Open Ad is not Available at the moment."));
    EXPECT_TRUE(CSOpenAds::Instance()->showing());
}

TEST_F(OpenAdsTest, BannersWantedWhenTheAdOpensComeBackWhenItCloses) {
    CSUtility& f = loadSplash();
    f.EnableBannerOnInit = true;
    runSeconds(8);
    std::vector<std::string> banner;
    // "BigBanner" also contains "Banner", so the larger format has to be filtered out by name to
    // leave just the plain banner's requests.
    for (const std::string& r : AdService::of(engine).requests())
        if (r.find("Banner") != std::string::npos && r.find("BigBanner") == std::string::npos) banner.push_back(r);
    // The first pair is the banner wanted at start, the destroy comes when the ad opens, and the
    // last pair is the banner built anew after it closes. It is not hidden and reused.
    EXPECT_THAT(banner, ElementsAre(HasSubstr("create Banner"), HasSubstr("load Banner"), HasSubstr("destroy Banner"),
                                    HasSubstr("create Banner"), HasSubstr("load Banner")));
    EXPECT_FALSE(f.CpClosedBannerWasBeingShown);
}

// One row of the table below. setUp runs on a state in which an ad would be offered and changes at
// most one thing, focus is passed to the check, and line is the last log line expected from it.
struct ReturnCase {
    const char* name;
    std::function<void(CSUtility&, CSOpenAds&)> setUp;
    bool focus;
    const char* line;  // "" when the first condition already fails silently
};

// Takes the parameter through WithParamInterface because OpenAdsTest already derives from the test
// base class; TestWithParam would bring in a second one.
class ReturnToForegroundTest : public OpenAdsTest, public ::testing::WithParamInterface<ReturnCase> {};

// The refusal line prints four of the six conditions, in this order: multiple ads on, enough time
// passed, no other ad on screen, app-open ads enabled. Focus and the third-party switch are not
// printed, so those two rows expect four times True although the ad is refused.
TEST_P(ReturnToForegroundTest, AnAppOpenAdIsOfferedOnlyWhenAllSixConditionsHold) {
    const ReturnCase& c = GetParam();
    CSUtility& f = settleInMainMenu();
    runSeconds(31);  // more than 30 seconds since the start-up ad closed
    c.setUp(f, *CSOpenAds::Instance());
    // Marks the log after setUp, so that the lines read below come from this one call and not from
    // settling in the menu.
    const std::size_t from = mark();
    CSOpenAds::Instance()->checkForOpenAdsOnStateChanged(c.focus);
    const auto lines = layerLines(from);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.line) << c.name;
}

// The row names become part of the test names, so they must be unique and use just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    OpenAds, ReturnToForegroundTest,
    ::testing::Values(
        ReturnCase{"all_hold", [](CSUtility&, CSOpenAds&) {}, true, "Showing OpenAd on State Changed."},
        ReturnCase{"no_focus", [](CSUtility&, CSOpenAds&) {}, false,
                   "Cannot Show Open Ads on State Changed.True : True : True : True"},
        ReturnCase{"third_party_off", [](CSUtility&, CSOpenAds& o) { o.showOpenAds3rdPartyDependancy = false; }, true,
                   "Cannot Show Open Ads on State Changed.True : True : True : True"},
        ReturnCase{"multiple_off", [](CSUtility&, CSOpenAds& o) { o.ShowMultipleOpenAds = false; }, true,
                   "Cannot Show Open Ads on State Changed.False : True : True : True"},
        ReturnCase{"too_soon", [](CSUtility& f, CSOpenAds&) { f.lastAdShownTime = f.engine().time().utcNow(); }, true,
                   "Cannot Show Open Ads on State Changed.True : False : True : True"},
        // The gate is strict: 30 seconds since the last ad is not enough, a moment more is.
        ReturnCase{"thirty_seconds_exactly", [](CSUtility& f, CSOpenAds&) {
                       // No frame runs between this line and the check, so the clock stands still
                       // and the elapsed time is exactly 30 seconds.
                       f.lastAdShownTime = f.engine().time().utcNow() - std::chrono::seconds(30);
                   }, true, "Cannot Show Open Ads on State Changed.True : False : True : True"},
        ReturnCase{"thirty_seconds_and_a_millisecond", [](CSUtility& f, CSOpenAds&) {
                       f.lastAdShownTime = f.engine().time().utcNow() - std::chrono::milliseconds(30'001);
                   }, true, "Showing OpenAd on State Changed."},
        ReturnCase{"other_ad_on_screen", [](CSUtility& f, CSOpenAds&) { f.AdShowingAtTheMoment = true; }, true,
                   "Cannot Show Open Ads on State Changed.True : True : False : True"},
        ReturnCase{"cross_promotion_on_screen", [](CSUtility& f, CSOpenAds&) { f.CPisBeingShown = true; }, true,
                   "Cannot Show Open Ads on State Changed.True : True : False : True"},
        ReturnCase{"disabled", [](CSUtility& f, CSOpenAds&) { f.EnableOpenAds = false; }, true,
                   "Cannot Show Open Ads on State Changed.True : True : True : False"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OpenAdsTest, AnAppOpenAdAskedForWhileAnInterstitialShowIsPendingStaysOff) {
    CSUtility& f = settleInMainMenu();
    ASSERT_TRUE(CSOpenAds::Instance()->held());
    // A reference, not a copy: requests made later show up in it. The size taken next leaves out
    // the start-up ad's own show request, which would otherwise fail the loop at the end.
    const auto& requests = AdService::of(engine).requests();
    const std::size_t from = requests.size();
    // The interstitial's show is asked for first and has not opened yet: it
    // counts as on screen, so the app-open ad puts up no backdrop at all.
    ASSERT_TRUE(f.ShowInterestitial());
    // The on-screen flag is still false here, so the refusal below has to come from the pending
    // show and not from this flag.
    EXPECT_FALSE(f.AdShowingAtTheMoment);
    CSOpenAds::Instance()->showOpenAds();
    EXPECT_TRUE(logged("Open Ad Not Shown, another full-screen Ad is on screen. Returning."));
    EXPECT_FALSE(f.OpenAdBG->activeSelf());
    runSeconds(0.5);
    EXPECT_TRUE(f.AdShowingAtTheMoment);
    EXPECT_FALSE(f.OpenAdBG->activeSelf());
    EXPECT_FALSE(CSOpenAds::Instance()->isOpenAdOnScreen());
    EXPECT_TRUE(CSOpenAds::Instance()->held());  // kept for a later turn
    for (std::size_t i = from; i < requests.size(); ++i) EXPECT_NE(requests[i].rfind("show AppOpen", 0), 0u) << requests[i];
}

// The service refuses an app-open show because another ad of its own is on
// screen (one the layer did not ask for): that ad was not used up, so it is
// kept for a later turn, not thrown away and reloaded.
TEST_F(OpenAdsTest, AnAppOpenAdTheServiceRefusedWithoutUsingItIsKept) {
    settleInMainMenu();
    // Remembered so that the later comparison can tell the same ad from a freshly loaded one;
    // checking merely that some ad is held would miss a reload.
    const auto kept = CSOpenAds::Instance()->held();
    ASSERT_TRUE(kept);
    std::shared_ptr<FullScreenAd> other;
    // Asks the service directly, behind the layer's back. The layer therefore does not know of
    // this ad, and its own check lets the app-open show go through to the service.
    AdService::of(engine).loadInterstitial("ca-app-pub-7352912345678901/elsewhere", AdRequest{},
                                           [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { other = ad; });
    runUntil([&] { return other != nullptr; }, 2);
    ASSERT_TRUE(other);
    other->show();
    // Counted after the other ad's load, so that any increase later would be a reload by the
    // layer.
    const std::size_t loads = AdService::of(engine).loadRequests().size();
    CSOpenAds::Instance()->showOpenAds();
    runSeconds(0.5);
    EXPECT_TRUE(logged("Failed to present the ad (reason: Another full-screen ad is being shown) "));
    EXPECT_EQ(CSOpenAds::Instance()->held(), kept);
    EXPECT_FALSE(CSOpenAds::Instance()->isOpenAdOnScreen());
    frames(2);
    EXPECT_EQ(AdService::of(engine).loadRequests().size(), loads);  // no reload
}

// Nothing starts the app-open flow (no fetch wanted): the splash's own wait
// still ends it, counted from the answer to the consent form, not from the
// start of the run.
TEST_F(OpenAdsTest, TheSplashGiveUpWaitCountsFromTheEndOfTheConsentStep) {
    // The form is answered at about 20.3 seconds, so the seven-second wait ends at about 27.3. The
    // checks at 20, 26 and 29 seconds lie before the answer, inside the wait and after it. A wait
    // counted from the start would already have ended at the first check.
    service("consent.showLatency", 20.0);
    CSUtility& f = loadSplash();
    f.GetValuesFromFirebase = false;
    runSeconds(20);
    EXPECT_FALSE(logged("No Error in OnShowForm "));
    EXPECT_FALSE(logged("Scene Switched after Waiting for Ad."));
    runSeconds(6);  // the form was answered at about 20.3 s
    EXPECT_TRUE(logged("No Error in OnShowForm "));
    EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
    runSeconds(3);
    EXPECT_TRUE(logged("Scene Switched after Waiting for Ad."));
    EXPECT_EQ(engine.scenes().activeSceneName(), "MainMenu");
}

// A show that fails must neither leave the backdrop over the game nor keep the splash from moving
// on to the menu.
TEST_F(OpenAdsTest, TheBackdropComesDownWhenTheHeldAdCannotBeShown) {
    service("ads.appOpen.show", "cannot");
    CSUtility& f = loadSplash();
    runUntil([&] { return logged("Cannot Show OpenAd, Either its Null of Its Not Loaded."); });
    frames(1);
    EXPECT_FALSE(f.OpenAdBG->activeSelf());
    runSeconds(2);
    EXPECT_EQ(engine.scenes().activeSceneName(), "MainMenu");
}

}  // namespace
}  // namespace yt
