/*
 * Tests of the remote configuration service on real engines, fed by loopback HTTP servers, a TLS
 * listener that never answers, and plain files. A fetch is started with a callback, and frames are
 * run until it answers; fetched values are read only after activate() and some more frames. The
 * fixture fixes the clock and points the service at a temporary folder, which serves both for
 * relative source names and for the cache file. Two tests make engines of their own, to control
 * when one ends or reads its cache anew.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/services/HttpClient.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServiceSettings.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/TestScene.h"
#include "support/TlsListener.h"

namespace yt {
namespace {

using Pace = test::LoopbackServer::Pace;
using Reply = test::LoopbackServer::Reply;
using test::kFrame;

// A fixed moment for the engine's UTC clock, so the age of a cached document does not depend on
// the day the tests run.
const Time::UtcTime kChristmasEve = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24};

// The service on an engine of its own, its settings by name, its cache in a
// folder of the test's.
class RemoteConfigService : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the log capture goes before the engine it listens
    // to, and the folder goes last, after everything that may still use its files.
    test::TempDir data;
    Engine engine;
    LogCapture log{engine.log()};
    RemoteConfig& remote = RemoteConfig::of(engine);

    // The settings are registered here so that tests can change them by name through service(). An
    // engine a test makes for itself skips this step and is set up through settings() directly.
    void SetUp() override {
        engine.time().setUtcNow(kChristmasEve);
        remote.registerSettings(ServiceSettings::of(engine));
        remote.setFolders(data.path(), data / "remote-config.json");
    }
    // set() returns an empty text when it accepts a value and the reason when it refuses, so a
    // mistyped setting shows up here and not as a puzzling fetch result.
    void service(const std::string& name, const Value& value) {
        ASSERT_EQ(ServiceSettings::of(engine).set(name, value), "") << name;
    }

    // What the callback saw, with the number of the frame it ran in, so a test can check when the
    // answer came as well as what it was.
    struct Answer {
        std::uint64_t frame = 0;
        FetchStatus status = FetchStatus::Succeeded;
        bool fromCache = false;
    };
    // Fetches and runs frames until the answer comes (or `seconds` have passed).
    std::optional<Answer> fetch(std::chrono::seconds expiration = std::chrono::seconds(0), double seconds = 10) {
        std::optional<Answer> answer;
        // With the default expiration of zero, stored values never count as fresh, so the source
        // is asked even after an earlier success has filled the cache.
        remote.fetch(expiration, [&](FetchTask t) { answer = Answer{engine.time().frameCount(), t.status, t.fromCache}; });
        // The limit is in the engine's own time, which moves on with the frames run below, not in
        // seconds on the wall clock.
        const double until = engine.time().realTime() + seconds;
        while (!answer && !Time::reached(engine.time().realTime(), until)) engine.runFrame(kFrame);
        // Empty when the time ran out without an answer, so callers assert on it before reading
        // it.
        return answer;
    }
};

// The answer has to come in the frame given by the latency, however quick or slow the server is,
// so that runs repeat exactly. With a latency of 0.1 s and a request that gives up after 0.5 s,
// the due frame must wait for the request to end; the answer may not slip to a later frame.
TEST_F(RemoteConfigService, AnHttpFetchAnswersAtItsLatencyInEveryRunWhateverTheServerDoes) {
    test::LoopbackServer server({
        {"/config/remote.json", Reply{200, R"({"SDK_adTimerInter": 55})", "application/json", Pace::AtOnce, ""}},
        {"/slow.json", Reply{200, R"({"SDK_adTimerInter": 56})", "application/json", Pace::Trickle, ""}},
        {"/thinking.json", Reply{200, "", "application/json", Pace::EndlessHeaders, ""}},
        {"/endless.json", Reply{200, "", "application/json", Pace::EndlessBody, ""}},
        {"/loop.json", Reply{302, "", "text/plain", Pace::AtOnce, "/loop.json"}},
        {"/bytes.json", Reply{200, "{\"SDK_CP_Data\": \"\xff\"}", "application/json", Pace::AtOnce, ""}},
    });
    service("remote.timeout", 0.5);
    struct Case {
        const char* path;
        double fetchLatency;
        FetchStatus status;
        const char* error;  // after "Remote configuration: ", with URL for the address
    };
    // The last error can be counted out: in {"SDK_CP_Data": "\xff"} the opening quote of the value
    // is character 17, so the bad byte is at column 18. /loop.json redirects to itself and would
    // go round forever without a limit.
    const Case cases[] = {
        {"/config/remote.json", 0.6, FetchStatus::Succeeded, ""},
        {"/config/remote.json", 2.0, FetchStatus::Succeeded, ""},
        {"/slow.json", 0.6, FetchStatus::Failed, "cannot fetch URL: no complete answer within 0.5 s"},
        {"/thinking.json", 0.1, FetchStatus::Failed, "cannot fetch URL: no complete answer within 0.5 s"},
        {"/endless.json", 0.6, FetchStatus::Failed, "cannot fetch URL: the answer is larger than 1048576 bytes"},
        {"/loop.json", 0.6, FetchStatus::Failed, "cannot fetch URL: more than 5 redirects"},
        {"/bytes.json", 0.6, FetchStatus::Failed,
         "URL is not a valid document (parse error at line 1, column 18: syntax error while parsing value - "
         "invalid string: ill-formed UTF-8 byte; "
         "last read: '\"\\xff'); the fetch fails"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = server.url(c.path);
        service("remote.source", url);
        service("remote.fetchLatency", c.fetchLatency);
        // Leaves just this case's lines for the comparison of the whole error list below.
        log.clear();
        // The frame number before the fetch; the difference to the answer's frame is compared with
        // latency / kFrame, rounded because the division need not come out whole.
        const std::uint64_t start = engine.time().frameCount();
        const auto answer = fetch();
        ASSERT_TRUE(answer);
        // Due in the frame whose real clock reaches the latency.
        EXPECT_EQ(answer->frame - start, static_cast<std::uint64_t>(std::lround(c.fetchLatency / kFrame)));
        EXPECT_EQ(answer->status, c.status);
        std::string expected = c.error;
        // The server's address is not known when the table is written, so the word URL in the
        // expected text is replaced with it here.
        if (const auto at = expected.find("URL"); at != std::string::npos) expected.replace(at, 3, url);
        EXPECT_EQ(log.errors(), expected.empty() ? std::vector<std::string>{}
                                                 : std::vector<std::string>{"Remote configuration: " + expected});
    }
    // One activation after all the cases: the first two fetched 55, and the five failures after
    // them must not have cleared or replaced it.
    remote.activate(nullptr);
    engine.runFrames(30, kFrame);
    EXPECT_EQ(remote.getValue("SDK_adTimerInter").stringValue(), "55");  // the failures kept the values held
}

TEST_F(RemoteConfigService, TheCacheFolderIsMadeWhenTheFirstFetchedValuesAreKept) {
    const std::filesystem::path document = data / "remote.json";
    std::ofstream(document) << R"({"SDK_adTimerInter": 45})";
    // Neither cache nor yuletide exists yet; the service has to make both levels before it can
    // write the file.
    const std::filesystem::path cache = data / "cache" / "yuletide" / "remote-config.json";
    remote.setFolders(data.path(), cache);
    service("remote.source", document.string());
    const auto answer = fetch();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, FetchStatus::Succeeded);
    EXPECT_TRUE(std::filesystem::is_regular_file(cache));
    // A cache file that is not there yet is the normal first run and must not be logged as an
    // error.
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

// An address the service cannot fetch is said to be one, never read as the
// name of a content file; a line never shows a password or a whole server's text.
TEST_F(RemoteConfigService, ABadAddressFailsTheFetchAndLinesShowNoCredentials) {
    test::LoopbackServer server({
        {"/missing.json", Reply{404, "not here", "text/plain", Pace::AtOnce, ""}},
    });
    const std::string withUser = server.url("/missing.json").insert(7, "player:s3cret@");
    // The sources cover a space in the address, a scheme in capitals with a very long path, and a
    // proper address that carries a user and password and is answered with 404.
    const struct {
        std::string source;
        const char* said;
    } cases[] = {
        {"https://example.com/remote config.json", "is not an address that can be fetched"},
        {"HTTP://example.com/" + std::string(5000, 'a'), "is not an address that can be fetched"},
        {withUser, "cannot fetch http://127.0.0.1:"},
    };
    for (const auto& c : cases) {
        // Cut short because one of the addresses runs to over 5000 characters.
        SCOPED_TRACE(c.source.substr(0, 60));
        service("remote.source", c.source);
        log.clear();
        const auto answer = fetch();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, FetchStatus::Failed);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find(c.said), std::string::npos) << log.errors()[0];
        EXPECT_EQ(log.errors()[0].find("s3cret"), std::string::npos) << log.errors()[0];
        // A source taken for a file name would be reported with these words.
        EXPECT_EQ(log.errors()[0].find("cannot read"), std::string::npos) << "not read as a file";
        // The long address alone is over 5000 characters, so the line has to shorten it.
        EXPECT_LT(log.errors()[0].size(), 700u);
    }
}

TEST_F(RemoteConfigService, TheTimeoutIsASettingAboveZero) {
    // Both ends of the range are tried: 0 itself is refused, and 601 lies just above the highest
    // value allowed, 600.
    for (const double bad : {0.0, -1.0, 601.0})
        EXPECT_EQ(ServiceSettings::of(engine).set("remote.timeout", Value(bad)),
                  "a number of seconds above 0, at most 600");
    service("remote.timeout", 2.5);
    EXPECT_DOUBLE_EQ(remote.settings().timeout, 2.5);
}

TEST_F(RemoteConfigService, AnEngineThatEndsDuringAnHttpsFetchEndsTheFetchToo) {
    // The fetch is due long after the run ends; the listener never finishes
    // the handshake, so the request waits inside it until the engine goes.
    test::TlsListener listener(test::TlsListener::Handshake::Never, data.path());
    // Declared outside the block because the callback writes to it and it is read after the engine
    // is gone.
    bool answered = false;
    {
        // An engine in its own block, so that its end comes at a known point, before the checks
        // below.
        Engine run;
        RemoteConfig& r = RemoteConfig::of(run);
        r.setFolders(data.path(), data / "remote-config.json");
        r.settings().source = listener.url("/config/remote.json");
        r.settings().fetchLatency = 60;
        r.fetch(std::chrono::seconds(0), [&](FetchTask) { answered = true; });
        // Makes sure the request is really inside the handshake; otherwise the engine might end
        // before there is anything to interrupt.
        ASSERT_TRUE(listener.waitFor([](const test::TlsListener::Counts& c) { return c.handshakesBegun == 1; }));
        run.runFrames(600, kFrame);
    }
    EXPECT_FALSE(answered);
    // The listener sees the connection closed, so the request did not outlive the engine that
    // started it.
    EXPECT_TRUE(listener.waitFor([](const test::TlsListener::Counts& c) { return c.hangUps == 1; }));
}

// Stored values count as fresh if they were fetched within the last 12 hours. A time in the future
// is not fresh either, or setting the clock back could keep old values in use for a long while.
// For the earliest time, a plain now - fetchedAt would overflow a signed 64-bit integer, so the
// comparison has to cope with the extremes.
TEST_F(RemoteConfigService, CachedValuesAreFreshOnlyWithinTheExpirationWhateverTheStoredTime) {
    std::ofstream(data / "remote.json") << R"({"SDK_adTimerInter": 45})";
    service("remote.source", "remote.json");
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(kChristmasEve.time_since_epoch()).count();
    struct Case {
        const char* name;
        std::int64_t fetchedAt;
        bool fresh;
    };
    const Case cases[] = {
        {"an hour ago", now - 3600, true},
        {"thirteen hours ago", now - 13 * 3600, false},
        {"an hour ahead (the clock was set back)", now + 3600, false},
        {"the earliest time there is", INT64_MIN, false},
        {"the latest time there is", INT64_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, since a successful fetch replaces the file with the values
        // it got.
        std::ofstream(data / "remote-config.json")
            << R"({"fetchedAt": )" << c.fetchedAt << R"(, "values": {"SDK_adTimerInter": "30"}})";
        // A new engine for each case, so nothing is left in memory from the one before and the
        // stored time is read from the file.
        Engine run;
        run.time().setUtcNow(kChristmasEve);
        RemoteConfig& r = RemoteConfig::of(run);
        r.setFolders(data.path(), data / "remote-config.json");
        r.settings().source = "remote.json";
        std::optional<FetchTask> task;
        r.fetch(std::chrono::hours(12), [&](FetchTask t) { task = t; });
        run.runFrames(60, kFrame);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->fromCache, c.fresh);
        r.activate(nullptr);
        run.runFrames(30, kFrame);
        // The cache holds 30 and the source 45, so the value shows which of them was used: an age
        // of 1 hour gives 30, an age of 13 hours gives 45.
        EXPECT_EQ(r.getValue("SDK_adTimerInter").stringValue(), c.fresh ? "30" : "45");
    }
}

TEST_F(RemoteConfigService, ACacheThatCannotBeReadIsReportedInPrintableText) {
    // The value starts with a byte that is not valid UTF-8, followed by a terminal escape
    // sequence. Counting from 1, the opening quote is character 44, so the parser stops at column
    // 45, before it reaches the escape.
    std::ofstream(data / "remote-config.json") << "{\"fetchedAt\": 1, \"values\": {\"SDK_CP_Data\": \"\xff\x1b[2J\"}}";
    std::ofstream(data / "remote.json") << "{}";
    service("remote.source", "remote.json");
    // No frame is run before the log is read, so the cache has to be read and reported by the time
    // this call returns.
    remote.fetch(std::chrono::hours(12), nullptr);
    const std::vector<std::string> errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot be read ([json.exception.parse_error.101] parse error at line 1, column 45: "
                             "syntax error while parsing value - "
                             "invalid string: ill-formed UTF-8 byte; last read: '\"\\xff'); starting without it"),
              std::string::npos)
        << errors[0];
    // printable() leaves the line unchanged, which shows that the bad byte was already written out
    // as readable characters.
    EXPECT_EQ(HttpClient::printable(errors[0]), errors[0]);
}

}  // namespace
}  // namespace yt
