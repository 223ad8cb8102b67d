#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/HttpWorkers.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/TlsListener.h"

namespace yt {
namespace {

using Handshake = test::TlsListener::Handshake;

// The results the workers handed over, in the order they came.
struct Results {
    std::mutex mutex;
    std::vector<std::string> errors;
    HttpWorkers::Finished collect() {
        return [this](HttpResult r) {
            std::lock_guard lock(mutex);
            errors.push_back(r.ok ? "ok" : r.error);
        };
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return errors;
    }
};

TEST(HttpWorkers, StoppingCancelsEveryRunningRequestAndJoinsItsThread) {
    test::TempDir folder;
    test::TlsListener silent(Handshake::Never, folder.path());
    test::LoopbackServer server({{"/thinking", {200, "", "text/plain", test::LoopbackServer::Pace::EndlessHeaders, ""}}});
    Results results;
    HttpWorkers workers;
    workers.start(silent.url("/config/remote.json"), {1000, 600}, nullptr, results.collect());
    workers.start(server.url("/thinking"), {1000, 600}, nullptr, results.collect());
    // Both are under way: one in the TLS handshake, one reading headers.
    ASSERT_TRUE(silent.waitFor([](const test::TlsListener::Counts& c) { return c.handshakesBegun == 1; }));
    while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(workers.running(), 2u);
    workers.stopAll();
    EXPECT_EQ(workers.running(), 0u);
    EXPECT_EQ(results.taken(), (std::vector<std::string>{"the request was cancelled", "the request was cancelled"}));
    EXPECT_TRUE(silent.waitFor([](const test::TlsListener::Counts& c) { return c.hangUps == 1; }));
}

TEST(HttpWorkers, TheirOwnerGoingEndsAnHttpsRequestInsideTheTlsLibrary) {
    // A handshake the client refuses (the certificate is the test's own) and
    // one that never comes: either way the request has ended, its result
    // handed over, by the time its owner is gone.
    for (const Handshake handshake : {Handshake::WithCertificate, Handshake::Never}) {
        SCOPED_TRACE(handshake == Handshake::Never ? "never" : "with a certificate");
        test::TempDir folder;
        test::TlsListener listener(handshake, folder.path());
        std::atomic<bool> finished{false};
        std::string error;
        {
            HttpWorkers workers;
            workers.start(listener.url("/config/remote.json"), {1000, 600}, nullptr, [&](HttpResult r) {
                error = r.error;
                finished = true;
            });
            ASSERT_TRUE(listener.waitFor([](const test::TlsListener::Counts& c) { return c.handshakesBegun == 1; }));
        }
        EXPECT_TRUE(finished);
        if (handshake == Handshake::Never) EXPECT_EQ(error, "the request was cancelled");
        else EXPECT_TRUE(error == "the request was cancelled" || error.find("SSL certificate problem") == 0) << error;
        EXPECT_TRUE(listener.waitFor([](const test::TlsListener::Counts& c) { return c.hangUps == 1; }));
    }
}

TEST(HttpWorkers, FinishedThreadsAreJoinedAsNewOnesStart) {
    test::LoopbackServer server({{"/doc", {200, "{}", "application/json", test::LoopbackServer::Pace::AtOnce, ""}}});
    Results results;
    HttpWorkers workers;
    for (int i = 0; i < 20; ++i) {
        workers.start(server.url("/doc"), {1000, 5}, nullptr, results.collect());
        while (workers.running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(results.taken(), std::vector<std::string>(20, "ok"));
    EXPECT_EQ(server.requests().size(), 20u);
    EXPECT_EQ(workers.threads(), 1u);  // the last one, joined at the next start or at the end
}

}  // namespace
}  // namespace yt
