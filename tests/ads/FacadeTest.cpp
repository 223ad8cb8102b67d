/*
 * Plays the start-up of the ad facade in simulated time against scripted services, then checks
 * what those services were asked for and which lines the ad layer logged. A test scripts answers
 * and delays with `service`, loads the splash scene, and advances by frames or seconds. The
 * facade's start step runs in the first frame after `loadSplash`, so switches and delays set
 * between the two still take effect. Consent, remote values, ad loads and the ready callback then
 * follow one another as time passes, which is why the waits are chosen against the scripted
 * delays.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "ads/core/CSUtility.h"
#include "ads/core/GDPRScript.h"
#include "ads/formats/CSBanners.h"
#include "ads/formats/CSInterestitials.h"
#include "ads/formats/CSOpenAds.h"
#include "ads/formats/CSRewardedInterestitial.h"
#include "ads/formats/CSRewardedVideo.h"
#include "platform/services/AdService.h"
#include "platform/services/Consent.h"
#include "platform/services/QualityControl.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/StoreReview.h"
#include "platform/services/WebDownload.h"
#include "support/AdLayerFixture.h"

namespace yt {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class FacadeTest : public test::AdLayerTest {};

// Matches whole strings only, so an entry that merely contains `item` is not counted. The cast
// turns the signed count into the unsigned type that the `1u` style expectations compare with.
std::size_t countOf(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), item));
}

// Only `Instance()` decides which facade the rest of the layer talks to, so a second one placed in
// a later scene must not take it over. The first outlives the scene change because its object sits
// in the persistent scene.
TEST_F(FacadeTest, TheFirstFacadeStaysRecordedAndSurvivesWhileALaterOneIsLeftAlone) {
    CSUtility& first = loadSplash();
    EXPECT_EQ(&first.object().scene(), &engine.scenes().persistentScene());
    engine.scenes().registerScene("Second", [](Scene& s, std::string&) {
        s.createObject("AnotherFacade").addComponent<CSUtility>();
        return true;
    });
    engine.scenes().load("Second");
    // Gives the second facade frames in which to run its own start, so a takeover made there would
    // show in the checks below.
    frames(2);
    EXPECT_EQ(CSUtility::Instance(), &first);
    SceneObject* other = engine.scenes().activeScene()->find("AnotherFacade");
    ASSERT_NE(other, nullptr);  // neither recorded nor removed
    EXPECT_EQ(&other->scene(), engine.scenes().activeScene());
}

TEST_F(FacadeTest, WithLoggingOffOnlyTheOneNoticeAndTheVersionLinesAreWritten) {
    // A failed fetch leaves the switch as the scene set it (the defaults).
    service("remote.fetchResult", "failure");
    CSUtility& f = loadSplash();
    // Marked before the switch goes off, so that the notice itself falls inside the lines
    // compared.
    const std::size_t from = mark();
    f.EnableLogs = false;
    // Long enough for the splash to hand over to the main menu, whose banner start writes one of
    // the three version lines counted below.
    runSeconds(5);
    f.initCSUtility(AdSize::banner(), AdPosition::Top, false);
    // The call just above wrote a version line as well, yet the list holds only the notice:
    // version lines do not appear in `layerLines` and have to be counted in the whole log.
    EXPECT_THAT(layerLines(from), ElementsAre("All Logs are Disabled"));
    // The splash, the main menu's banner start and the call above.
    EXPECT_EQ(log.count("SDK VERSION: 5.5"), 3u);
    // Logging switched back on (as a remote value can) writes again; the notice never comes back.
    f.EnableLogs = true;
    f.log("hello");
    f.EnableLogs = false;
    f.log("quiet");
    EXPECT_THAT(layerLines(from), ElementsAre("All Logs are Disabled", "hello"));
}

// One row of the consent table. The fields down to `showError` script the consent service, and
// those from `requests` on are what the test expects. `answer` is scripted too, but stands last
// because its default lets most rows leave it out.
struct ConsentCase {
    const char* name;
    const char* updateError;
    bool formAvailable;
    const char* loadError;
    // As the rows use it: 1 not required, 2 required, 3 obtained. Only the rows with 2 that get as
    // far as a loaded form go on to show it.
    int status;
    const char* showError;
    // The complete list, in order. The tests also search it for "show form" to learn whether this
    // path has to wait for the person.
    std::vector<std::string> requests;
    const char* line;  // the layer's line about it, or ""
    // Can differ from `status`: when the update fails, the service is scripted with 2 but the
    // layer is left with 0, and a form that is answered turns 2 into 3.
    int statusAfter;    // the consent status the layer finds afterwards
    bool personalised;  // whether loads afterwards ask for personalised ads
    const char* answer = "consent";  // what the person presses on the form
};

// Takes the parameter through the interface class because the fixture already brings the test base
// with it. Each TEST_P below runs once for every row of the table.
class ConsentPathTest : public test::AdLayerTest, public ::testing::WithParamInterface<ConsentCase> {};

// Remote configuration must wait for the form but must not hang on an error. The first check comes
// at 2 seconds, while a form that takes 3 is still open; the second at 6, when it has been
// answered. Paths without a form must already have started by the first check.
TEST_P(ConsentPathTest, EveryPathStartsTheRemoteConfigurationExactlyOnce) {
    const ConsentCase& c = GetParam();
    service("consent.updateError", c.updateError);
    service("consent.formAvailable", c.formAvailable);
    service("consent.loadError", c.loadError);
    service("consent.status", c.status);
    service("consent.showError", c.showError);
    service("consent.showLatency", 3.0);  // the user takes their time with the form
    loadSplash();
    runSeconds(2);
    const bool formShown = std::find(c.requests.begin(), c.requests.end(), "show form") != c.requests.end();
    // While the form waits for the user, nothing has started.
    EXPECT_EQ(RemoteConfig::of(engine).requests().empty(), formShown) << c.name;
    runSeconds(4);
    EXPECT_EQ(Consent::of(engine).requests(), c.requests) << c.name;
    // Counted, not just looked for, so a path that started the configuration from both an error
    // and its normal end would fail.
    EXPECT_EQ(countOf(RemoteConfig::of(engine).requests(), "check dependencies"), 1u) << c.name;
    if (*c.line) {
        EXPECT_TRUE(logged(c.line)) << c.name;
    }
}

// Whatever the path, a load asks for personalised ads only once consent is
// obtained or not required; while the form waits for the person, and after
// any consent error, loads ask for non-personalised ads.
TEST_P(ConsentPathTest, LoadsCarryTheConsentStatusAndArePersonalisedOnlyWhenItAllows) {
    const ConsentCase& c = GetParam();
    service("consent.updateError", c.updateError);
    service("consent.formAvailable", c.formAvailable);
    service("consent.loadError", c.loadError);
    service("consent.status", c.status);
    service("consent.showError", c.showError);
    service("consent.showLatency", 3.0);
    service("consent.answer", c.answer);
    loadSplash();
    runSeconds(2);
    // A reference to the service's growing list, so loads made later in the test show up in it
    // without asking again.
    const auto& loads = AdService::of(engine).loadRequests();
    // Without a load the loop below would pass having checked nothing.
    ASSERT_FALSE(loads.empty()) << c.name << ": the service starts without waiting for consent";
    const bool formWaits = std::find(c.requests.begin(), c.requests.end(), "show form") != c.requests.end();
    for (const AdService::LoadRequest& r : loads) {
        if (formWaits) {
            EXPECT_FALSE(r.request.personalised) << c.name << ": " << adFormatName(r.format) << " while the form waits";
        }
    }
    runSeconds(4);
    // Start-up loads may date from before the answer, so a new one is asked for here, at 6
    // seconds, to carry the settled consent.
    CSInterestitials::Instance()->loadInterestitials();
    const AdService::LoadRequest& last = loads.back();
    EXPECT_EQ(last.format, AdFormat::Interstitial);
    EXPECT_EQ(last.request.consentStatus, c.statusAfter) << c.name;
    // Checked apart from the status because the two can disagree: a refusal ends with status 3,
    // the same as agreement, and must still give false.
    EXPECT_EQ(last.request.personalised, c.personalised) << c.name;
}

// Each row stops where its path ends. With no form available only the update is asked for; with
// status 1 or 3 the form is loaded but not shown; with 2 it is also shown. If showing then fails,
// the status stays 2 and loads stay non-personalised.
INSTANTIATE_TEST_SUITE_P(
    Consent, ConsentPathTest,
    ::testing::Values(
        ConsentCase{"update fails", "no network", true, "", 2, "", {"update underAge=false"},
                    "Error in OnConsentInfoUpdated no network", 0, false},
        ConsentCase{"no form", "", false, "", 2, "", {"update underAge=false"}, "", 0, false},
        ConsentCase{"form load fails", "", true, "bad form", 2, "", {"update underAge=false", "load form"},
                    "Error in OnLoadConsentForm bad form", 0, false},
        ConsentCase{"not required", "", true, "", 1, "", {"update underAge=false", "load form"}, "", 1, true},
        ConsentCase{"obtained already", "", true, "", 3, "", {"update underAge=false", "load form"}, "", 3, true},
        ConsentCase{"required and shown", "", true, "", 2, "", {"update underAge=false", "load form", "show form"},
                    "No Error in OnShowForm ", 3, true},
        // "Do not consent" completes the form as well: obtained, yet never personalised.
        ConsentCase{"required and refused", "", true, "", 2, "", {"update underAge=false", "load form", "show form"},
                    "No Error in OnShowForm ", 3, false, "refuse"},
        ConsentCase{"refused already", "", true, "", 3, "", {"update underAge=false", "load form"}, "", 3, false,
                    "refuse"},
        ConsentCase{"required, show fails", "", true, "", 2, "dismissed",
                    {"update underAge=false", "load form", "show form"}, "Error in OnShowForm dismissed", 2, false}),
    [](const auto& param) {
        // Test names may hold only letters, digits and underscores, and must differ within the
        // suite. "required, show fails" becomes "required__show_fails", so a new row needs a name
        // that is still unique after this replacement.
        std::string n = param.param.name;
        // `isalnum` is undefined for negative values, which a plain `char` can hold, hence the
        // cast.
        std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return n;
    });

TEST_F(FacadeTest, EveryFormatsLoadCarriesTheConsentKnownWhenItIsAskedFor) {
    CSUtility& f = loadSplash();
    service("consent.showLatency", 3.0);
    // One way to ask for a load per format. The lambdas fetch `Instance()` when they are called,
    // not when this table is built.
    const std::pair<AdFormat, std::function<void()>> formats[] = {
        {AdFormat::Banner, [&f] { f.ShowBanner(AdSize::banner(), AdPosition::Top, true); }},
        {AdFormat::BigBanner, [&f] { f.showBigBanner(AdPosition::BottomLeft); }},
        {AdFormat::Interstitial, [] { CSInterestitials::Instance()->loadInterestitials(); }},
        {AdFormat::Rewarded, [] { CSRewardedVideo::Instance()->loadRewardedVideoAds(); }},
        {AdFormat::RewardedInterstitial, [] { CSRewardedInterestitial::Instance()->loadRewardedInterestitial(); }},
        {AdFormat::AppOpen, [] { CSOpenAds::Instance()->LoadOpenAds(); }},
    };
    const auto& loads = AdService::of(engine).loadRequests();
    // While the form waits for the person (status 2), then once answered (3).
    for (const auto& [wait, status, personalised] : {std::tuple{1.0, 2, false}, std::tuple{4.0, 3, true}}) {
        // The waits add up: at 1 second the form is open, and at 5 its 3 seconds are over.
        runSeconds(wait);
        for (const auto& [format, load] : formats) {
            const std::size_t before = loads.size();
            load();
            // Each call must reach the service at once and exactly once. The test stops here
            // otherwise, since `back()` would then be some other format's load.
            ASSERT_EQ(loads.size(), before + 1) << adFormatName(format);
            EXPECT_EQ(loads.back().format, format);
            EXPECT_EQ(loads.back().request.consentStatus, status) << adFormatName(format);
            EXPECT_EQ(loads.back().request.personalised, personalised) << adFormatName(format);
        }
    }
}

TEST_F(FacadeTest, TestModeReplacesAllFifteenIdentifiersBeforeTheServiceIsAsked) {
    CSUtility& f = loadSplash();
    // Has to be set before the first frame, because the start step is what swaps the identifiers.
    f.EnableTestMode = true;
    frames(1);  // the splash's start: initCSUtility
    const std::string ids[] = {f.OpenAdIDHigh, f.OpenAdIDMed, f.OpenAdIDLow,
                               f.SimpleBannerIdHigh, f.SimpleBannerIdMed, f.SimpleBannerIdLow,
                               f.BigBannerIdHigh, f.BigBannerIdMed, f.BigBannerIdLow,
                               f.InterestitialIdHigh, f.InterestitialIdMed, f.InterestitialIdLow,
                               f.RewardedVideoIdHigh, f.RewardedVideoIdMed, f.RewardedVideoIdLow,
                               f.RewardedInterestitialIdHigh, f.RewardedInterestitialIdMed, f.RewardedInterestitialIdLow};
    // Checks only the prefix that the test identifiers share, so it would not notice one
    // identifier copied into every field; the comparison of the interstitial and rewarded ones
    // below does.
    for (const std::string& id : ids) EXPECT_THAT(id, HasSubstr("ca-app-pub-3940256099942544/")) << id;
    EXPECT_EQ(f.BigBannerIdHigh, f.SimpleBannerIdHigh);  // the large banner takes the banner test identifier
    EXPECT_NE(f.InterestitialIdHigh, f.RewardedVideoIdHigh);
    EXPECT_EQ(AdService::of(engine).requests().front(), "initialize");
    runSeconds(2);
    for (const std::string& r : AdService::of(engine).requests()) {
        // `rfind` from position 0 is a "starts with" test. Requests of other kinds, such as
        // "initialize", carry no identifier and are passed over.
        if (r.rfind("load ", 0) == 0) {
            EXPECT_THAT(r, HasSubstr("ca-app-pub-3940256099942544/")) << r;
        }
    }
}

TEST_F(FacadeTest, AnEarlyBannerRequestIsShownAtReadyWithTheSizeAndPlaceHeldThen) {
    CSUtility& f = loadSplash();
    service("ads.initLatency", 1.0);
    // Comes before the first frame, so ahead of `initCSUtility`. It creates no banner; it logs the
    // line below and leaves `bannerCalledBeforeInit` set for the moment the service is ready.
    f.ShowBanner(AdSize::mediumRectangle(), AdPosition::Bottom, true);
    EXPECT_TRUE(logged("SDK is not Initialized. Make sure you have called init funtion."));
    frames(1);  // initCSUtility: the banner defaults become the standard size at the top
    EXPECT_TRUE(CSBanners::Instance()->bannerCalledBeforeInit);
    int readyCalls = 0;
    f.setSDKInitCallback([&] { ++readyCalls; });
    // Longer than the 1 second the service takes to initialize, so the held request has been
    // served by the checks below.
    runSeconds(1.5);
    const auto& requests = AdService::of(engine).requests();
    const auto created = std::find_if(requests.begin(), requests.end(),
                                      [](const std::string& r) { return r.rfind("create Banner", 0) == 0; });
    ASSERT_NE(created, requests.end());
    EXPECT_THAT(*created, HasSubstr("yuletide-banner-high"));
    EXPECT_THAT(*created, HasSubstr(" at 0"));  // top, as held at ready time, not the early request's bottom
    // 300x250 is the medium rectangle of the early request, whose size is lost along with its
    // place.
    EXPECT_THAT(*created, Not(HasSubstr("300x250")));
    EXPECT_FALSE(CSBanners::Instance()->bannerCalledBeforeInit);
    EXPECT_EQ(readyCalls, 1);
}

// Code that waits for this callback waits for a banner as well as for the service. With the banner
// switched off, `AdsSDKInitialized` is the sign of readiness that remains.
TEST_F(FacadeTest, TheReadyCallbackIsNotCalledWithoutABannerToShow) {
    CSUtility& f = loadSplash();
    f.EnableBannerOnInit = false;
    int readyCalls = 0;
    f.setSDKInitCallback([&] { ++readyCalls; });
    runSeconds(2);
    // Shows that the service did become ready, without which zero calls would prove nothing.
    EXPECT_TRUE(f.AdsSDKInitialized);
    EXPECT_TRUE(logged("Ads SDK Initialized"));
    EXPECT_EQ(readyCalls, 0);
}

TEST_F(FacadeTest, ASecondStartBeforeOrAfterReadyStartsNothingAgain) {
    CSUtility& f = loadSplash();
    service("ads.initLatency", 1.0);
    frames(1);
    f.initCSUtility(AdSize::banner(), AdPosition::TopLeft, false);  // before the service has answered
    runSeconds(4);  // the service ready, the start-up ad closed, the main menu started
    f.initCSUtility(AdSize::banner(), AdPosition::Bottom, true);    // after
    runSeconds(1);
    EXPECT_EQ(countOf(AdService::of(engine).requests(), "initialize"), 1u);
    EXPECT_EQ(WebDownload::of(engine).requests().size(), 4u);  // the four pictures, once
    EXPECT_EQ(countOf(StoreReview::of(engine).requests(), "create client"), 1u);
    // The splash, the two calls above and the main menu's banner start between them.
    EXPECT_EQ(log.count("SDK VERSION: 5.5"), 4u);
    // A repeated call starts no service, but its banner settings still count: the place and the
    // `true` of the last call replace those held before.
    EXPECT_EQ(CSBanners::Instance()->CurrentSimpleBannerPosition, AdPosition::Bottom);
    EXPECT_TRUE(CSBanners::Instance()->CurrentBannerTypeIsAdaptive);
}

TEST_F(FacadeTest, LosingFocusOnlyLogsAndRegainingItAsksForAnAppOpenAd) {
    loadSplash();
    runSeconds(0.2);  // before the remote values moved the last-ad time back
    std::size_t from = mark();
    engine.setFocus(false);
    EXPECT_THAT(layerLines(from), ElementsAre("The App is in Bckground"));
    // The list below is read from the same mark, so it begins with the line already seen when
    // focus was lost.
    engine.setFocus(true);
    EXPECT_THAT(layerLines(from), ElementsAre("The App is in Bckground", "The App is No Longer in Bckground",
                                              ::testing::StartsWith("LastAdShow Time: 0.2"),
                                              ::testing::StartsWith("LastAdShow Time: 0.2"),
                                              "Cannot Show Open Ads on State Changed.True : False : True : True"));
    runSeconds(35);  // the start-up ad has been and gone, more than 30 seconds ago
    from = mark();
    // Focus was not lost in between; the facade acts on the report of focus itself, and now enough
    // time has passed since the last ad.
    engine.setFocus(true);
    EXPECT_THAT(layerLines(from).back(), "Showing OpenAd on State Changed.");
}

// The name changes within `load`, with no frame needed. After a deactivation it keeps its last
// value, so it no longer tells which scene is active.
TEST_F(FacadeTest, TheSceneNameFollowsLoadsUntilTheFacadeIsDeactivated) {
    CSUtility& f = loadSplash();
    frames(1);
    EXPECT_EQ(f.currentActiveSceneName, "Splash");
    engine.scenes().load("MainMenu");
    EXPECT_EQ(f.currentActiveSceneName, "MainMenu");
    f.object().setActive(false);
    f.object().setActive(true);  // registration belongs to the start step; it is not renewed
    engine.scenes().load("Splash");
    EXPECT_EQ(f.currentActiveSceneName, "MainMenu");
}

TEST_F(FacadeTest, QualityControlIsCreatedThenStartedWhenItsSwitchIsOn) {
    CSUtility& f = loadSplash();
    // Set ahead of the first frame, in which the start step reads it.
    f.EnableQualityControl = true;
    frames(1);
    EXPECT_TRUE(logged("QC Started"));
    EXPECT_EQ(QualityControl::of(engine).createCalls(), 1);
    EXPECT_TRUE(QualityControl::of(engine).running());
}

TEST_F(FacadeTest, TheStandAloneConsentTestAsksWithDebugSettingsAndOffersTheFormWhileItIsRequired) {
    // The facade's own consent round is over by then, so the counts taken next separate its
    // requests from those of the script under test.
    settleInMainMenu();
    const std::size_t before = Consent::of(engine).requests().size();
    const std::size_t remoteBefore = RemoteConfig::of(engine).requests().size();
    service("consent.showLatency", 0.5);
    service("consent.reset", true);  // the start-up form was answered; ask again
    engine.scenes().activeScene()->createObject("Consent").addComponent<GDPRScript>();
    runSeconds(4);
    const auto& all = Consent::of(engine).requests();
    // Copies the tail of the list, from the count taken before the script was added. The cast is
    // there because iterator offsets are signed.
    const std::vector<std::string> mine(all.begin() + static_cast<long>(before), all.end());
    // Loaded again after the answer, and not shown: consent is no longer required.
    EXPECT_THAT(mine, ElementsAre("update underAge=false geography=1 devices=1 33BE2250B43518CCDA7DE426D04EE231",
                                  "load form", "show form", "load form"));
    EXPECT_EQ(Consent::of(engine).consentStatus(), 3);
    EXPECT_EQ(RemoteConfig::of(engine).requests().size(), remoteBefore);  // the facade is not involved
}

}  // namespace
}  // namespace yt
