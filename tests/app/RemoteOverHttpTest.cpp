// Scripted runs of the game whose remote configuration comes from a local
// HTTP server: they repeat byte for byte, like runs that read the file, and a
// server that misbehaves fails the fetch within its timeout while the game
// goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Application.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace yt {
namespace {

using Pace = test::LoopbackServer::Pace;
using Reply = test::LoopbackServer::Reply;

const std::filesystem::path kShippedContent = std::filesystem::path(YT_SOURCE_DIR) / "content";

class RemoteOverHttp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application::registerTypes(TypeRegistry::global()); }

    test::TempDir dir;
    ScenarioRunner runner{TypeRegistry::global(), ScenarioOptions{kShippedContent, std::nullopt, nullptr}};

    // Starts the game with `source` as the remote document and waits past the splash.
    ScenarioResult runFrom(const std::string& source, const std::string& extra = "") {
        const auto script = dir / "remote.yts";
        std::ofstream(script) << "service remote.source \"" << source << "\"\n"
                              << extra << "start\nwait 12\nexpect scene MainMenu\n";
        return runner.run(script, "remote.yts");
    }

    // The stamp of the first transcript line that contains `text`; "" when none does.
    static std::string stampOf(const std::string& transcript, const std::string& text) {
        std::istringstream lines(transcript);
        for (std::string line; std::getline(lines, line);)
            if (line.find(text) != std::string::npos) return line.substr(0, line.find(' '));
        return "";
    }
};

constexpr const char* kFetched = "FirebaseFetchData:Complete";

TEST_F(RemoteOverHttp, RunsAgainstALocalServerRepeatByteForByteAndMatchTheRunFromTheFile) {
    test::LoopbackServer server(test::LoopbackServer::filesUnder(kShippedContent / "config", "config"));
    const ScenarioResult first = runFrom(server.url("/config/remote.json"));
    const ScenarioResult second = runFrom(server.url("/config/remote.json"));
    const ScenarioResult fromFile = runFrom("config/remote.json");
    ASSERT_EQ(first.exitCode, 0) << first.transcript;
    EXPECT_EQ(server.requests(), (std::vector<std::string>(2, "GET /config/remote.json HTTP/1.1")));
    EXPECT_NE(stampOf(first.transcript, kFetched), "") << first.transcript;
    EXPECT_EQ(first.transcript, second.transcript);
    // The answer came at the fetch's latency, as the file's does: not one line differs.
    EXPECT_EQ(first.transcript, fromFile.transcript);
}

TEST_F(RemoteOverHttp, AServerThatMisbehavesFailsTheFetchWithinItsTimeoutAndTheGameGoesOn) {
    test::LoopbackServer server({
        {"/slow.json", Reply{200, R"({"SDK_adTimerInter": 12})", "application/json", Pace::Trickle}},
        {"/thinking.json", Reply{200, "", "application/json", Pace::EndlessHeaders}},
        {"/endless.json", Reply{200, "", "application/json", Pace::EndlessBody}},
        {"/loop.json", Reply{302, "", "text/plain", Pace::AtOnce, "/loop.json"}},
    });
    // A fetch from the file is summed up at this moment, its latency and the activation's after the request.
    const std::string summedUp = stampOf(runFrom("config/remote.json").transcript, kFetched);
    ASSERT_NE(summedUp, "");
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"/slow.json", "no complete answer within 1 s"},
        {"/thinking.json", "no complete answer within 1 s"},
        {"/endless.json", "the answer is larger than 1048576 bytes"},
        {"/loop.json", "more than 5 redirects"},
    };
    std::string failedAt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = server.url(c.path);
        const ScenarioResult r = runFrom(url, "service remote.timeout 1\n");
        EXPECT_EQ(r.exitCode, 0) << r.transcript;
        const std::string line = "error Remote configuration: cannot fetch " + url + ": " + c.why;
        const std::string at = stampOf(r.transcript, line);
        ASSERT_NE(at, "") << r.transcript;
        // Every failure comes at the same moment, however long the server kept
        // the worker, and the layer sums up as it does after the file.
        if (failedAt.empty()) failedAt = at;
        EXPECT_EQ(at, failedAt);
        EXPECT_EQ(stampOf(r.transcript, kFetched), summedUp);
    }
}

}  // namespace
}  // namespace yt
