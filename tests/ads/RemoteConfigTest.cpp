/*
 * Runs the ad layer against settings read from a remote JSON document and checks what the layer's
 * fields, log lines and request list show afterwards. Most tests follow one path: set the service
 * up, call loadSplash(), change fields if needed, let frames run, then look. The order matters,
 * because the defaults and the fetch are worked out while frames run, so a field set between
 * loadSplash() and the first frame counts as a current value. The cache test and the failed-fetch
 * test build their own engines, and the last test exercises RemoteValue alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "ads/core/CSFirebase.h"
#include "ads/core/CSGooglePlayReviewManager.h"
#include "ads/formats/CSBanners.h"
#include "ads/formats/CSOpenAds.h"
#include "platform/services/Analytics.h"
#include "platform/services/RemoteConfig.h"
#include "support/AdLayerFixture.h"
#include "support/LoopbackServer.h"

namespace yt {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Adds two helpers to the ad-layer fixture, which supplies the engine, the data folder, the
// service settings and the captured log. A test that calls remoteDocument() does so before
// loadSplash(), so that the source is in place when the fetch starts.
class RemoteConfigTest : public test::AdLayerTest {
protected:
    // A remote document of this test's own.
    void remoteDocument(const std::string& text) {
        const auto file = data / "remote-test.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the setting points the service at it.
        std::ofstream(file) << text;
        service("remote.source", file.string());
    }
    // Compares whole entries, so a longer entry that merely contains the item does not count.
    bool has(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
};

// The document mixes JSON booleans, numbers and strings on purpose. "true", "1", "yes", "on" and
// "t" must all read as true; "no", "off", "false", "n" and the number 0 as false. Numbers may come
// as text too: "3" becomes 3.
TEST_F(RemoteConfigTest, TheSeventeenKeysAreAppliedWithTheirConversionsAndSummedUpInOneLine) {
    remoteDocument(R"({
      "SDKEnableLogs": "true", "SDKTestMode": "1", "SDKUseTrippleIDs": false, "SDKDoubleBannerAds": "no",
      "SDKEnableOpenAds": true, "SDKMultipleOpenAds": "off", "SDKEnableCrossPromo": "yes", "SDKEnableCrossPromoIcon": 0,
      "SDKCrossPromoCount": "3", "SDKEnableQualityControl": "on", "SDK_CP_Data": "no pictures",
      "SDK_adTimerInter": 40.9, "SDKisBannerAdaptive": "false", "SDKEnableFirebaseLogs": "t",
      "SDKmaxWaitToShowOpenAd": 3, "UserReviewLevelNo": "8", "SDKEnableInAppReview": "n"
    })");
    CSUtility& f = loadSplash();
    runSeconds(1.2);
    // Adjacent literals join with nothing added between them, so the spaces inside the quotes are
    // the only ones in the text looked for.
    const std::string summary =
        "FirebaseFetchData:Complete: EnableLogs:True TestMode:True UTI:False MoreBanner: False EnableCP: True "
        "CrossPromoCount: 3 MultipleOpenAds: False QC: True OAds:True CPICN: FalseAdTimer: 40S isBannerAdaptiveFalse "
        "enableFirebaseLogs:True maxWaitToShowOpenAd:3 EnableReview:FalseUserReviewLevelNo:8";
    // Stops here if the summary is absent, since the field checks below mean nothing until the
    // values have been applied. The layer's lines are printed to show how far it got.
    ASSERT_TRUE(logged(summary)) << ::testing::PrintToString(layerLines());
    EXPECT_EQ(f.adTimerInter, 40);  // a fraction is cut off
    EXPECT_EQ(f.SDK_CP_Data, "no pictures");
    EXPECT_FLOAT_EQ(CSOpenAds::Instance()->maxWaitToShowOpenAd, 3.0f);
    EXPECT_FALSE(CSBanners::Instance()->isBannerAdaptive);
    EXPECT_FALSE(CSGooglePlayReviewManager::Instance()->EnableInAppReview);
    // The last-ad time moved back by the interval just read, so the time gate is open.
    EXPECT_TRUE(f.canShowInterBecauseOfTimeCheck());
    frames(1);
    EXPECT_TRUE(logged("Call sent to load OpenAds."));
}

// A remote value the layer cannot take leaves the field as it was.
struct RefusedCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    const char* document;  // one key
    const char* error;     // the one error line
    // Tells whether the field still holds its earlier value. It is handed the CSUtility, but a
    // case about the open-ad wait ignores that and reads the CSOpenAds instance instead.
    std::function<bool(const CSUtility&)> unchanged;
};
// GoogleTest finds this overload through the argument's namespace and shows the document in
// failure messages. Without it the struct would be printed as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.document; }

class RefusedValueTest : public RemoteConfigTest, public ::testing::WithParamInterface<RefusedCase> {};

// Every case goes through a complete fetch with one bad key, then asks the case's own predicate
// whether the field survived.
TEST_P(RefusedValueTest, KeepsTheCurrentValueWithOneErrorLineNamingTheKey) {
    const RefusedCase& c = GetParam();
    remoteDocument(c.document);
    CSUtility& f = loadSplash();
    // Values the remote document would otherwise replace.
    f.EnableLogs = true;
    f.CrossPromoCount = 3;
    // The 6 here and the 4 below differ from the 5 and 7 these fields start with, so putting a
    // field back to its starting value would not pass as keeping the current one.
    f.UserReviewLevelNo = 6;
    CSOpenAds::Instance()->maxWaitToShowOpenAd = 4;
    runSeconds(1.2);
    // An unchanged field proves something only once the fetch has been applied, so completion is
    // required first.
    ASSERT_THAT(layerLines(), Contains(HasSubstr("FirebaseFetchData:Complete")));
    EXPECT_TRUE(c.unchanged(f));
    // Comparing the complete list also rules out a second error about the same key or about
    // another one.
    EXPECT_EQ(log.errors(), std::vector<std::string>{c.error});
}

// Two cases are less obvious. 4294967336 is 2^32 + 40, so a value narrowed to 32 bits before the
// range check would turn into 40 and be accepted. The long text shows how a refused value is
// quoted: the line break becomes "?", and the text is cut after 40 characters, at "suit", with
// "..." added, so the error stays on one short line. The lambda at the end names each test after
// its case.
INSTANTIATE_TEST_SUITE_P(
    RemoteConfig, RefusedValueTest,
    ::testing::Values(
        RefusedCase{"timer_not_a_number", R"({"SDK_adTimerInter": "thirty"})",
                    "Remote value of SDK_adTimerInter is not a number from 0 to 3600: \"thirty\"; the current value is kept",
                    [](const CSUtility& f) { return f.adTimerInter == 30; }},
        RefusedCase{"timer_negative", R"({"SDK_adTimerInter": -5})",
                    "Remote value of SDK_adTimerInter is not a number from 0 to 3600: \"-5\"; the current value is kept",
                    [](const CSUtility& f) { return f.adTimerInter == 30; }},
        RefusedCase{"timer_beyond_32_bits", R"({"SDK_adTimerInter": 4294967336})",
                    "Remote value of SDK_adTimerInter is not a number from 0 to 3600: \"4294967336\"; the current value "
                    "is kept",
                    [](const CSUtility& f) { return f.adTimerInter == 30; }},
        RefusedCase{"timer_empty", R"({"SDK_adTimerInter": ""})",
                    "Remote value of SDK_adTimerInter is not a number from 0 to 3600: \"\"; the current value is kept",
                    [](const CSUtility& f) { return f.adTimerInter == 30; }},
        RefusedCase{"count_negative", R"({"SDKCrossPromoCount": -2})",
                    "Remote value of SDKCrossPromoCount is not a number from 0 to 100: \"-2\"; the current value is kept",
                    [](const CSUtility& f) { return f.CrossPromoCount == 3; }},
        RefusedCase{"wait_too_long", R"({"SDKmaxWaitToShowOpenAd": 600})",
                    "Remote value of SDKmaxWaitToShowOpenAd is not a number from 0 to 30: \"600\"; the current value is "
                    "kept",
                    [](const CSUtility&) { return CSOpenAds::Instance()->maxWaitToShowOpenAd == 4.0f; }},
        RefusedCase{"level_not_a_number", R"({"UserReviewLevelNo": "five"})",
                    "Remote value of UserReviewLevelNo is not a number from 0 to 1000: \"five\"; the current value is "
                    "kept",
                    [](const CSUtility& f) { return f.UserReviewLevelNo == 6; }},
        RefusedCase{"switch_neither_true_nor_false", R"({"SDKEnableLogs": "maybe"})",
                    "Remote value of SDKEnableLogs is not true or false: \"maybe\"; the current value is kept",
                    [](const CSUtility& f) { return f.EnableLogs; }},
        RefusedCase{"switch_a_list", R"({"SDKEnableLogs": [false]})",
                    "Remote value of SDKEnableLogs is not true or false: \"[false]\"; the current value is kept",
                    [](const CSUtility& f) { return f.EnableLogs; }},
        RefusedCase{"long_text_cut_to_one_short_line", R"({"SDK_adTimerInter": "ten\nseconds, or twenty, or whatever suits you best"})",
                    "Remote value of SDK_adTimerInter is not a number from 0 to 3600: \"ten?seconds, or twenty, or whatever suit...\"; "
                    "the current value is kept",
                    [](const CSUtility& f) { return f.adTimerInter == 30; }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemoteConfigTest, TheEndsOfEachRangeAreTaken) {
    // Takes the timer at its lower end and the other three numbers at their upper ends, so the
    // bounds themselves are allowed. " OFF " shows that surrounding spaces and letter case do not
    // matter for a switch.
    remoteDocument(R"({"SDK_adTimerInter": 0, "SDKCrossPromoCount": 100, "SDKmaxWaitToShowOpenAd": 30,
                       "UserReviewLevelNo": 1000, "SDKEnableLogs": " OFF "})");
    CSUtility& f = loadSplash();
    runSeconds(1.2);
    EXPECT_EQ(f.adTimerInter, 0);
    EXPECT_EQ(f.CrossPromoCount, 100);
    EXPECT_FLOAT_EQ(CSOpenAds::Instance()->maxWaitToShowOpenAd, 30.0f);
    EXPECT_EQ(f.UserReviewLevelNo, 1000);
    EXPECT_FALSE(f.EnableLogs);
    // A bound that was refused would leave an error line here, even if the field happened to hold
    // that number already.
    EXPECT_THAT(log.errors(), ::testing::IsEmpty());
}

// The two fields are changed after the splash loads but before any frame runs, so the defaults
// have to be read from the live fields and not from constants.
TEST_F(RemoteConfigTest, TheDefaultsAreTheCurrentValuesFilledInTheirOwnOrder) {
    CSUtility& f = loadSplash();
    f.CrossPromoCount = 4;
    f.SDK_CP_Data = "{}";
    runSeconds(0.6);
    const RemoteDefaults* d = CSFirebase::of(engine).defaultsCollection();
    // The collection is handed out as a pointer, so the test stops here rather than dereference
    // null in the loop below.
    ASSERT_NE(d, nullptr);
    std::vector<std::string> keys;
    for (const auto& [k, v] : d->entries()) keys.push_back(k);
    // ElementsAre fixes the order and the number of keys as well as their names. A new key
    // therefore has to be added here at the place where the layer fills it in.
    EXPECT_THAT(keys, ElementsAre("SDKEnableLogs", "SDKTestMode", "SDKUseTrippleIDs", "SDKDoubleBannerAds",
                                  "SDKEnableOpenAds", "SDKMultipleOpenAds", "SDKEnableCrossPromo",
                                  "SDKEnableCrossPromoIcon", "SDKCrossPromoCount", "SDK_CP_Data",
                                  "SDKEnableQualityControl", "SDK_adTimerInter", "SDKEnableInAppReview",
                                  "SDKisBannerAdaptive", "SDKEnableFirebaseLogs", "SDKmaxWaitToShowOpenAd",
                                  "UserReviewLevelNo"));
    // std::get throws if the variant holds another type, so these lines check the stored type
    // along with the value.
    EXPECT_EQ(std::get<std::int32_t>(*d->find("SDKCrossPromoCount")), 4);
    EXPECT_EQ(std::get<std::string>(*d->find("SDK_CP_Data")), "{}");
    // The layer compares this wait as a float, but its default is stored as a 32-bit integer.
    EXPECT_EQ(std::get<std::int32_t>(*d->find("SDKmaxWaitToShowOpenAd")), 7);
    EXPECT_EQ(std::get<std::int32_t>(*d->find("UserReviewLevelNo")), 5);
}

TEST_F(RemoteConfigTest, MissingDependenciesStillLetTheSplashMoveOn) {
    service("remote.dependencyStatus", "UnavailableMissing");
    CSUtility& f = loadSplash();
    runSeconds(1);
    EXPECT_THAT(log.errors(), Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_FALSE(f.GetValuesFromFirebase);
    // The service never becomes ready in this test, so the getters hand back the caller's own 99
    // and "fallback".
    EXPECT_EQ(f.getRemoteLong("SDK_adTimerInter", 99), 99);
    EXPECT_EQ(f.getValueString("SDK_CP_Data", "fallback"), "fallback");
    f.logSimpleEvent("UserRatedInGame");
    EXPECT_TRUE(logged("Firebase is not Ready to use for Analytics."));
    EXPECT_TRUE(Analytics::of(engine).events().empty());
    // Together with the first second this makes ten, past the seven-second wait, so the splash
    // must have given way to the menu without any remote values.
    runSeconds(9);
    EXPECT_EQ(engine.scenes().activeSceneName(), "MainMenu");
}

TEST_F(RemoteConfigTest, WithoutFetchingTheDefaultsAreSetButNoValuesOrStartFlagFollow) {
    CSUtility& f = loadSplash();
    // Cleared before the first frame, so the layer still prepares the service and its defaults but
    // asks for no fetch.
    f.GetValuesFromFirebase = false;
    runSeconds(3);  // well inside the seven-second wait
    EXPECT_TRUE(logged("Firebase is ready"));
    // 43200 seconds are twelve hours, the age up to which the cache test below expects stored
    // values to be used.
    EXPECT_FALSE(has(RemoteConfig::of(engine).requests(), "fetch expiration=43200s"));
    EXPECT_THAT(layerLines(), Not(Contains(HasSubstr("FirebaseFetchData:Complete"))));
    EXPECT_FALSE(logged("Call sent to load OpenAds."));
    EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
    // The splash moves on within its wait rather than stay on screen for good.
    runSeconds(5);
    EXPECT_TRUE(logged("Scene Switched after Waiting for Ad."));
    EXPECT_EQ(engine.scenes().activeSceneName(), "MainMenu");
}

TEST_F(RemoteConfigTest, AFailedFetchStillSumsUpAndRaisesTheStartFlag) {
    for (const char* result : {"failure", "cancelled"}) {
        SCOPED_TRACE(result);
        test::TempDir other;
        // Each result gets a fresh engine and data folder, so nothing stored by the "failure"
        // round can affect the "cancelled" one. The fixture's own engine is left idle.
        Engine e;
        test::setUpAdLayer(e, other.path());
        // set() returns an error text, and an empty one means that the setting was accepted.
        ASSERT_EQ(ServiceSettings::of(e).set("remote.fetchResult", Value(result)), "");
        // Attached before the layer starts so that its first lines are captured too. Being
        // declared after the engine, it is also destroyed before it.
        LogCapture lines(e.log());
        test::startAdLayer(e);
        // 300 frames of 1/60 second are five seconds of game time.
        for (int i = 0; i < 300; ++i) e.runFrame(1.0 / 60);
        EXPECT_TRUE(lines.containsSubstring("FirebaseFetchData:Complete: EnableLogs:True"));
        // This capture holds the lines with the layer's prefix, which the fixture's logged() is
        // not given in the other tests.
        EXPECT_TRUE(lines.contains("CustomUtilitiesSettings: Call sent to load OpenAds."));
    }
}

TEST_F(RemoteConfigTest, AnActivationErrorAppliesNothingAndRaisesNoFlag) {
    service("remote.activateError", "storage full");
    loadSplash();
    runSeconds(3);
    // Unlike a failed fetch, a failed activation ends the sequence: neither the summary nor the
    // open-ad load follows.
    EXPECT_THAT(layerLines(), Not(Contains(HasSubstr("FirebaseFetchData:Complete"))));
    EXPECT_FALSE(logged("Call sent to load OpenAds."));
}

TEST_F(RemoteConfigTest, GettersGiveTheCallersDefaultOnlyBeforeTheServiceIsReady) {
    CSUtility& f = loadSplash();
    EXPECT_EQ(f.getRemoteLong("SDK_adTimerInter", 7), 7);
    EXPECT_TRUE(f.getRemoteValuebool("SDKEnableLogs", true));
    EXPECT_EQ(f.getValueDouble("SDKmaxWaitToShowOpenAd", 1.5), 1.5);
    // Answers taken from the caller's default leave no line, so the four lines expected below all
    // belong to the ready service.
    EXPECT_THAT(layerLines(), Not(Contains(HasSubstr("Getting Remote Value"))));
    runSeconds(2);
    // Remembers the current place in the log, so that only lines written by the getters below are
    // compared.
    const std::size_t from = mark();
    EXPECT_EQ(f.getRemoteLong("SDK_adTimerInter", 7), 30);
    EXPECT_FALSE(f.getRemoteValuebool("SDKTestMode", true));
    EXPECT_EQ(f.getValueDouble("SDKmaxWaitToShowOpenAd", 1.5), 7.0);
    EXPECT_EQ(f.getValueString("NotAKey", "fallback"), "");  // the service's value, not the caller's
    EXPECT_THAT(layerLines(from), ElementsAre("Getting Remote Value for Key: SDK_adTimerInter Value:30",
                                              "Getting Remote Value for Key: SDKTestMode Value:False",
                                              "Getting Remote Value for Key: SDKmaxWaitToShowOpenAd Value:1.5",
                                              "Getting Remote Value for Key: NotAKey Value:fallback"));
}

// An event is recorded only if the service is ready and enableFirebaseLogs is on. "Early" fails
// the first condition and "Dropped" the second, and each leaves its own line.
TEST_F(RemoteConfigTest, EventsPassTheirTwoGatesAndLandInTheEventLog) {
    CSUtility& f = loadSplash();
    f.logSimpleEvent("Early");
    EXPECT_TRUE(logged("Firebase is not Ready to use for Analytics."));
    runSeconds(2);
    f.logSimpleEvent("InterestitialShown");
    // With an empty value the event is still recorded, but without its parameter; a missing
    // parameter name is tried two lines below.
    f.logParameterizedEvent("LevelDone", std::string("level"), "");
    f.logParameterizedEvent("LevelDone", std::string("level"), "3");
    f.logParameterizedEvent("Bare", std::nullopt, "x");
    EXPECT_TRUE(logged("FBEvent Loged: InterestitialShown"));
    EXPECT_TRUE(logged("FBEvent Loged Parameterized: LevelDone level 3"));
    // The line for value "3" begins with this same text, so the zero holds because count()
    // compares whole lines.
    EXPECT_EQ(count("FBEvent Loged Parameterized: LevelDone level "), 0u);
    const auto& events = Analytics::of(engine).events();
    // One simple event and three parameterized ones; "Early" was dropped and not queued for later.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(events[1].parameters.empty());
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // pair's template list.
    EXPECT_EQ(events[2].parameters.at(0), (std::pair<std::string, std::string>{"level", "3"}));
    f.enableFirebaseLogs = false;
    f.logSimpleEvent("Dropped");
    EXPECT_TRUE(logged("Firebase Custom Logs are Disabled. No Custom event will be logged."));
    EXPECT_EQ(Analytics::of(engine).events().size(), 4u);

    std::ifstream in(data / "analytics.jsonl");
    std::vector<std::string> lines;
    // The file holds one JSON object per line in the order of the events, so index 2 is the
    // "LevelDone" with level 3, as in memory.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[2], HasSubstr(R"("event":"LevelDone")"));
    EXPECT_THAT(lines[2], HasSubstr(R"("parameters":{"level":"3"})"));
}

TEST_F(RemoteConfigTest, CustomDefaultsAskedForBeforeTheServiceIsReadyAreRefusedWithALine) {
    CSUtility& f = loadSplash();
    bool called = false;
    // The request comes before any frame has run. It is refused and not remembered, so the
    // callback stays uncalled even after the service is ready.
    f.setCustomRemoteValues([&](RemoteDefaults&) { called = true; });
    runSeconds(2);
    EXPECT_TRUE(logged("CustomRemote Funtion is Null, is this intentional?"));
    EXPECT_FALSE(called);
    // By now the service is ready, and the callback runs inside this call: the flag is checked
    // right after it with no frame between.
    CSFirebase::of(engine).addCustomRemoteValuesToDefaults([&](RemoteDefaults& d) {
        called = true;
        d.set("Tovik", std::int32_t{1});
    });
    EXPECT_TRUE(called);
    EXPECT_TRUE(logged("CustomRemoteValuesAdded"));
}

TEST_F(RemoteConfigTest, AMalformedDocumentFailsTheFetchWithALineAndTheLayerGoesOn) {
    // The text ends after a comma with no closing brace, so it cannot be parsed, although the pair
    // before the comma is complete.
    remoteDocument(R"({"SDK_adTimerInter": 12,)");
    CSUtility& f = loadSplash();
    runSeconds(2);
    bool reported = false;
    // Both phrases have to stand in the same error line.
    for (const std::string& e : log.errors())
        if (e.find("is not a valid document") != std::string::npos && e.find("the fetch fails") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported) << ::testing::PrintToString(log.errors());
    // Not 12: nothing is taken from the readable part of a broken document.
    EXPECT_EQ(f.adTimerInter, 30);  // the defaults
    EXPECT_TRUE(logged("Call sent to load OpenAds."));
}

TEST(RemoteConfigCache, FetchedValuesAreKeptAndAFetchWithinTheExpirationAnswersFromThem) {
    test::TempDir data;
    const auto document = data / "remote.json";
    std::ofstream(document) << R"({"SDK_adTimerInter": 45})";
    const Time::UtcTime firstStart = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24};
    // One start of the game after another, with the same data folder.
    auto start = [&](Time::UtcTime at, const std::string& source, std::vector<std::string>& requests) {
        // The engine lives for one call only, so what one start passes to the next has to go
        // through the data folder.
        Engine e;
        // Set before the layer starts, because the age of the stored values is measured against
        // this clock.
        e.time().setUtcNow(at);
        test::setUpAdLayer(e, data.path());
        // ASSERT_EQ cannot be used here, since it returns without a value and this lambda returns
        // a number.
        EXPECT_EQ(ServiceSettings::of(e).set("remote.source", Value(source)), "");
        test::startAdLayer(e);
        for (int i = 0; i < 400; ++i) e.runFrame(1.0 / 60);  // past consent and the fetch
        // Copied out before the engine, which owns the list, is destroyed at the end of the call.
        requests = RemoteConfig::of(e).requests();
        return CSUtility::Instance()->adTimerInter;
    };
    std::vector<std::string> requests;
    EXPECT_EQ(start(firstStart, document.string(), requests), 45);
    ASSERT_TRUE(std::filesystem::exists(data / "remote-config.json"));
    // Captures the list by reference, so each call looks at the requests of the latest start.
    auto fromCache = [&] { return std::find(requests.begin(), requests.end(), "fetch answered from the cache") != requests.end(); };
    // An hour later the document is broken, but the values are young enough.
    EXPECT_EQ(start(firstStart + std::chrono::hours(1), (data / "missing.json").string(), requests), 45);
    EXPECT_TRUE(fromCache());
    // Thirteen hours later the document is read again; it cannot be, so the
    // fetch fails and the values held since the last start stay.
    EXPECT_EQ(start(firstStart + std::chrono::hours(13), (data / "missing.json").string(), requests), 45);
    EXPECT_FALSE(fromCache());
    std::ofstream(document) << R"({"SDK_adTimerInter": 50})";
    // The failed fetch at thirteen hours must not have renewed the stored values' age; otherwise
    // this start would be answered from the cache with 45.
    EXPECT_EQ(start(firstStart + std::chrono::hours(14), document.string(), requests), 50);
}

TEST_F(RemoteConfigTest, TheDocumentCanComeFromAnHttpAddress) {
    test::LoopbackServer server(
        {{"/config/remote.json", {200, R"({"SDK_adTimerInter": 55, "SDKCrossPromoCount": 5})", "application/json"}}});
    service("remote.source", server.url("/config/remote.json"));
    CSUtility& f = loadSplash();
    // The worker's answer comes at the fetch's latency, as a file's would.
    runSeconds(2);
    EXPECT_EQ(f.adTimerInter, 55);
    EXPECT_EQ(f.CrossPromoCount, 5);
    // Exactly one request: the document is not fetched twice within the two seconds.
    EXPECT_THAT(server.requests(), ElementsAre("GET /config/remote.json HTTP/1.1"));
}

TEST(RemoteValue, TextIsReadAsABooleanAnIntegerAndANumber) {
    struct Case {
        const char* text;
        bool b;
        std::int64_t l;
        double d;
    };
    // The three readings are independent: " 42 " is a number but not true. Numbers must fill the
    // whole text apart from outer spaces, so "12abc" gives 0. The integer drops the fraction, 3.9
    // to 3, and is 0 when the number does not fit 64 bits, while the floating-point reading still
    // gives 1e20. Text that cannot be read gives false or 0 and no error.
    const Case cases[] = {
        {"true", true, 0, 0},   {"YES", true, 0, 0},        {"1", true, 1, 1},        {"0", false, 0, 0},
        {"off", false, 0, 0},   {"maybe", false, 0, 0},     {"", false, 0, 0},        {" 42 ", false, 42, 42},
        {"-7", false, -7, -7},  {"3.9", false, 3, 3.9},     {"1e3", false, 1000, 1000},
        {"99999999999999999999", false, 0, 1e20},           {"nan", false, 0, 0},     {"12abc", false, 0, 0},
    };
    for (const Case& c : cases) {
        const RemoteValue v(c.text, RemoteValue::Source::Remote);
        EXPECT_EQ(v.booleanValue(), c.b) << c.text;
        EXPECT_EQ(v.longValue(), c.l) << c.text;
        EXPECT_DOUBLE_EQ(v.doubleValue(), c.d) << c.text;
    }
}

}  // namespace
}  // namespace yt
