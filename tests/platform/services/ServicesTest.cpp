/*
 * Checks the services that an Engine hands out through of(engine): opening addresses, screen
 * state, low-memory notices, the consent form and the analytics log. The tests drive a service
 * through its public calls, then look at the requests or events it recorded, the files it left and
 * the error lines a LogCapture gathered. The consent tests share ConsentRun, one start of the game
 * on a data folder; two made in turn on the same folder show what survives a restart. The
 * analytics tests read the log back from disk and compare it with what is held in memory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Analytics.h"
#include "platform/services/Consent.h"
#include "platform/services/Device.h"
#include "platform/services/Screen.h"
#include "platform/services/ServiceSettings.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace yt {
namespace {

TEST(AddressOpener, OpensOnlyPlainWebAddresses) {
    Engine engine;
    LogCapture log(engine.log());
    auto& opener = AddressOpener::of(engine);
    struct Case {
        const char* address;
        bool opened;
    };
    // The upper-case scheme shows that case does not matter there. The two addresses with a space
    // or a line break have an accepted scheme, so it is their characters alone that get them
    // refused.
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.santa.game", true},
        {"HTTP://example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n; rm -rf ~", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(opener.open(c.address), c.opened) << c.address;
    // Two of the eight cases open and the other six leave one error line each, so a new case has
    // to change one of these totals.
    EXPECT_EQ(opener.opened().size(), 2u);
    EXPECT_EQ(log.errors().size(), 6u);
}

TEST(Screen, RecordsResolutionRequestsAndTakesItsOrientationFromItsShape) {
    Engine engine;
    Screen& screen = Screen::of(engine);
    // The shape before the first request is wider than high; 720 by 1280 is higher than wide and
    // turns the orientation to portrait.
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);
    screen.setResolution(720, 1280, false);
    EXPECT_EQ(screen.width(), 720);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
    screen.setResolution(0, 0, false);  // nothing to apply, but still a request
    EXPECT_EQ(screen.width(), 720);
    // The 0 by 0 call is the second entry although the width stayed 720, so the list holds what
    // was asked for, not what took effect.
    ASSERT_EQ(screen.requests().size(), 2u);
    EXPECT_FALSE(screen.requests()[0].fullScreen);
    screen.setSleepTimeout(Screen::kNeverSleep);
    EXPECT_EQ(screen.sleepTimeout(), -1);
}

TEST(Device, TheLowMemoryNoticeReachesRegisteredHandlers) {
    Engine engine;
    Device& device = Device::of(engine);
    // The starting figure is only required to be positive; the exact one is checked after it has
    // been set.
    EXPECT_GT(device.systemMemoryMB(), 0);
    device.setSystemMemoryMB(3072);
    int notices = 0;
    engine.lowMemory.connect([&] { ++notices; });
    device.raiseLowMemory();
    device.raiseLowMemory();
    // Two raises give two calls: notices are not merged, and a handler stays connected after its
    // first one.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(device.systemMemoryMB(), 3072);
}

// One run of the consent service on a data folder, as the game uses it: an
// update, a form load, and a show of the form when consent is required.
struct ConsentRun {
    // The engine has to stay the first member: the log capture and the consent reference are
    // initialised from it, and it must be destroyed after them.
    Engine engine;
    LogCapture log{engine.log()};
    Consent& consent = Consent::of(engine);
    // The value -1 is none of the statuses the tests expect (0 to 3), so a load callback that
    // never ran cannot pass for a result.
    int loadedStatus = -1;  // what the form load reported

    // Setting the answer file also reads it, so after construction the status may already be 3,
    // and an error about a damaged file is already in the log.
    explicit ConsentRun(const std::filesystem::path& folder) {
        consent.registerSettings(ServiceSettings::of(engine));
        consent.setAnswerFile(folder / "consent.json");
    }
    // ServiceSettings::set answers with an empty text on success; anything else fails the test and
    // prints the setting's name.
    void set(const std::string& name, const Value& value) {
        EXPECT_EQ(ServiceSettings::of(engine).set(name, value), "") << name;
    }
    void launch() {
        consent.requestConsentInfoUpdate({}, [this](std::optional<FormError>) {
            consent.loadConsentForm([this](std::shared_ptr<ConsentForm> form, std::optional<FormError>) {
                // The status is noted before the form is shown, because the answer changes it: a
                // first run notes 2 here and ends at 3.
                loadedStatus = consent.consentStatus();
                // A failed load can pass a null form, and only status 2 calls for showing one;
                // status 1 or 3 ends the chain here.
                if (form && loadedStatus == 2) form->show(nullptr);
            });
        });
        // 300 frames of 1/60 second give the nested callbacks five seconds of engine time. They
        // capture this, so the run has to outlive them.
        engine.runFrames(300, 1.0 / 60.0);
    }
    // Searches the whole record of requests, so it tells whether a show was asked for at some
    // point in this run, not whether an answer came of it.
    bool formShown() const {
        const auto& r = consent.requests();
        return std::find(r.begin(), r.end(), "show form") != r.end();
    }
};

TEST(Consent, AnAnswerGivenOnTheFormIsKeptSoTheNextRunDoesNotShowTheFormAgain) {
    test::TempDir data;
    {
        // The inner scope destroys the first engine before the second run begins, which leaves the
        // file in the folder as the only link between them.
        ConsentRun first(data.path());
        EXPECT_EQ(first.consent.consentStatus(), 0);  // nothing known before the first update
        first.launch();
        EXPECT_EQ(first.loadedStatus, 2);
        EXPECT_TRUE(first.formShown());
        EXPECT_EQ(first.consent.consentStatus(), 3);
    }
    ConsentRun second(data.path());
    EXPECT_EQ(second.consent.consentStatus(), 3);  // known from the start, before any update
    second.launch();
    EXPECT_EQ(second.loadedStatus, 3);
    EXPECT_FALSE(second.formShown());
    EXPECT_TRUE(second.log.errors().empty());
}

// Either answer completes the form; only "Consent" is consent, and the
// choice is kept for the next run as the status is.
TEST(Consent, TheChoiceOnTheFormIsKeptWithItsStatus) {
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refuse" : "consent");
        test::TempDir data;
        {
            ConsentRun first(data.path());
            EXPECT_FALSE(first.consent.privacyOptionsRequired());
            // Without this setting the form is answered with consent, so the other pass of the
            // loop needs no setting at all.
            if (refuse) first.set("consent.answer", "refuse");
            first.launch();
            EXPECT_EQ(first.consent.consentStatus(), 3);
            EXPECT_EQ(first.consent.consentGiven(), !refuse);
            EXPECT_TRUE(first.consent.privacyOptionsRequired());
        }
        ConsentRun second(data.path());
        EXPECT_EQ(second.consent.consentStatus(), 3);
        EXPECT_EQ(second.consent.consentGiven(), !refuse);
        // Checked before launch, so this too must come from the kept file and not from a new
        // update.
        EXPECT_TRUE(second.consent.privacyOptionsRequired());
        second.launch();
        EXPECT_FALSE(second.formShown());
        EXPECT_TRUE(second.log.errors().empty());
    }
}

TEST(Consent, AnAnswerKeptBeforeTheFormOfferedARefusalReadsAsConsent) {
    test::TempDir data;
    { std::ofstream(data / "consent.json") << "{\"consentStatus\":3}\n"; }
    // The file must be in place before the run is made, since the constructor reads it. It holds
    // status 3 with no choice beside it.
    ConsentRun run(data.path());
    EXPECT_TRUE(run.log.errors().empty());
    EXPECT_TRUE(run.consent.consentGiven());
}

TEST(Consent, WhereConsentIsNotRequiredNoPrivacyOptionsAreOffered) {
    test::TempDir data;
    ConsentRun run(data.path());
    run.set("consent.status", 1);
    run.launch();
    EXPECT_FALSE(run.formShown());
    EXPECT_FALSE(run.consent.privacyOptionsRequired());
    // False here does not mean a refusal: nobody was asked. Code that needs to tell the two apart
    // has to look at the status, which is 1.
    EXPECT_FALSE(run.consent.consentGiven());
}

TEST(Consent, AFormThatFailsToShowKeepsNothing) {
    test::TempDir data;
    {
        ConsentRun first(data.path());
        first.set("consent.showError", "dismissed");
        first.launch();
        // The failed show leaves the status at 2, still required, instead of moving it to 3. No
        // file is written either, so the second run asks again.
        EXPECT_EQ(first.consent.consentStatus(), 2);
    }
    EXPECT_FALSE(std::filesystem::exists(data / "consent.json"));
    ConsentRun second(data.path());
    second.launch();
    EXPECT_TRUE(second.formShown());
}

TEST(Consent, TheResetSettingForgetsTheKeptAnswerAtOnceAndTheFormComesBack) {
    test::TempDir data;
    { ConsentRun(data.path()).launch(); }
    ConsentRun second(data.path());
    // Without a kept answer to begin with, the checks on the reset below would prove nothing.
    ASSERT_EQ(second.consent.consentStatus(), 3);
    second.set("consent.reset", true);
    // No frame has run since the setting changed, so the status and the file are both cleared
    // within the set call itself.
    EXPECT_EQ(second.consent.consentStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(data / "consent.json"));
    second.launch();
    EXPECT_EQ(second.loadedStatus, 2);
    EXPECT_TRUE(second.formShown());
    EXPECT_EQ(second.consent.consentStatus(), 3);  // answered again, and kept again
    EXPECT_TRUE(std::filesystem::exists(data / "consent.json"));
}

TEST(Consent, AKeptAnswerThatCannotBeReadCountsAsNoAnswerWithAnErrorLine) {
    // In turn: an empty file, JSON cut short, a status other than 3, a status that is text, an
    // array, a wrong key, and a good status with an unknown choice. Each must be refused as a
    // whole; the last one shows that a valid status does not rescue a bad choice.
    const char* damaged[] = {"", "{\"consentStatus\": 3", "{\"consentStatus\": 2}", "{\"consentStatus\": \"3\"}",
                             "[3]", "{\"status\": 3}", "{\"consentStatus\": 3, \"consent\": \"no\"}"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        test::TempDir data;
        { std::ofstream(data / "consent.json") << text; }
        // The capture is a member made before the constructor's body reads the file, so the error
        // line is caught.
        ConsentRun run(data.path());
        ASSERT_EQ(run.log.errors().size(), 1u);
        EXPECT_NE(run.log.errors()[0].find("Consent: the kept answer in"), std::string::npos) << run.log.errors()[0];
        EXPECT_EQ(run.consent.consentStatus(), 0);
        run.launch();
        EXPECT_TRUE(run.formShown());
        EXPECT_EQ(run.consent.consentStatus(), 3);
    }
}

// A missing file gives no lines. A last piece without a line break still counts as a line, so a
// cut append would show up here.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each event is on disk, as one JSON line, by the time logEvent returns.
TEST(Analytics, EachEventIsALineOnDiskWhenItIsLogged) {
    test::TempDir dir;
    Engine engine;
    LogCapture log(engine.log());
    Analytics& analytics = Analytics::of(engine);
    analytics.setLogFile(dir / "analytics.jsonl");
    analytics.logEvent("level_start");
    // Read through a separate stream while the service is still alive, so a line left in a buffer
    // would be missed and fail the test.
    ASSERT_EQ(linesOf(dir / "analytics.jsonl").size(), 1u);
    analytics.logEvent("level_won", "level", "3");
    const auto lines = linesOf(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "level_won");
    // Parameter values are written as text: "3" is compared as a string, not as a number.
    EXPECT_EQ(second["parameters"]["level"], "3");
    EXPECT_THAT(log.errors(), ::testing::IsEmpty());
}

// A disk that fills in the middle of the run: the events are still
// recorded, the lost appends are said once, and the log holds only whole
// lines (none joined onto a piece of a cut one).
TEST(Analytics, AFullDiskIsSaidOnceAndTheLogKeepsOnlyWholeLines) {
    test::TempDir dir;
    const auto file = dir / "analytics.jsonl";
    Engine engine;
    LogCapture log(engine.log());
    Analytics& analytics = Analytics::of(engine);
    analytics.setLogFile(file);
    analytics.logEvent("level_start");
    {
        // Room for a piece of the next line only.
        test::FullDisk disk(std::filesystem::file_size(file) + 10);
        for (int i = 0; i < 39; ++i) analytics.logEvent("coin", "n", std::to_string(i));
    }
    analytics.logEvent("level_won", "level", "3");
    // One event before the disk filled, 39 during and one after make 41 in memory, whatever
    // reached the file.
    EXPECT_EQ(analytics.events().size(), 41u);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr("Analytics: cannot append to " + file.string() + " ("));
    // Starts at a wrong number so that the 0 expected below must have been set by readLog.
    std::size_t damaged = 99;
    std::string why;
    const auto events = Analytics::readLog(file, damaged, why);
    EXPECT_EQ(damaged, 0u);
    // The 39 events refused by the full disk are not written later: the file holds only the first
    // and the last, and the latter starts on a line of its own.
    ASSERT_EQ(events.size(), 2u) << why;
    EXPECT_EQ(events[0].name, "level_start");
    EXPECT_EQ(events[1].name, "level_won");
    for (const std::string& line : linesOf(file)) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

// What lies at the log's place and is not a regular file is never written
// into (a FIFO would hang the game, a device swallow the events).
TEST(Analytics, ALogThatIsNotARegularFileIsRefusedOnce) {
    const struct {
        const char* what;
        const char* why;
    } cases[] = {
        {"fifo", "is a FIFO, not a regular file"},
        {"/dev/full", "is a link to a character device, not a regular file"},
        {"folder", "is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const auto file = dir / "analytics.jsonl";
        // The text in what also selects the kind of entry: "fifo" and "folder" are made in place,
        // and anything else is taken as the target of a link.
        if (std::string(c.what) == "fifo") ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else if (std::string(c.what) == "folder") std::filesystem::create_directory(file);
        else std::filesystem::create_symlink(c.what, file);
        Engine engine;
        LogCapture log(engine.log());
        Analytics& analytics = Analytics::of(engine);
        analytics.setLogFile(file);
        for (int i = 0; i < 3; ++i) analytics.logEvent("coin");
        EXPECT_EQ(analytics.events().size(), 3u);
        // Three events were logged and refused, but the reason is given once.
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_THAT(log.errors()[0], ::testing::HasSubstr(std::string(c.why) + "); events are kept for this run only"));
    }
}

// A reader of the log skips what is not a whole event, and counts it.
TEST(Analytics, TheLogsReaderSkipsDamagedLinesAndCountsThem) {
    test::TempDir dir;
    const auto file = dir / "analytics.jsonl";
    std::ofstream(file) << R"({"event": "level_start", "utc": "2026-12-24T18:00:00Z"})" "\n"
                        << R"({"even{"event": "coin"})" "\n"
                        << "\n"
                        << R"(["not", "an", "event"])" "\n"
                        << R"({"event": "level_won", "parameters": {"level": "3"}})" "\n"
                        << R"({"event": "cut short")";
    std::size_t damaged = 0;
    std::string why;
    const auto events = Analytics::readLog(file, damaged, why);
    // The broken JSON, the array and the cut last line make three. The blank line is skipped
    // without being counted, and an event without parameters is whole.
    EXPECT_EQ(damaged, 3u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "level_won");
    EXPECT_EQ(events[1].parameters, (std::vector<std::pair<std::string, std::string>>{{"level", "3"}}));
    // The reason is for a log that cannot be read at all; damaged lines alone leave it empty.
    EXPECT_TRUE(why.empty());

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Opening a FIFO that has no writer would block, so the reader has to look at the kind of file
    // first.
    EXPECT_TRUE(Analytics::readLog(dir / "fifo", damaged, why).empty());
    EXPECT_EQ(why, "is a FIFO, not a regular file");
}

}  // namespace
}  // namespace yt
