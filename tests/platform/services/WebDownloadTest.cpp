/*
 * Exercises picture downloads end to end: a loopback server in the test process stands in for the
 * network, the engine's frames are run by hand, and the picture or the error text that comes back
 * is compared. A shared fixture owns one engine and takes the download service from it. Each test
 * first sets up that service and then asks for addresses one at a time through the fixture's
 * helper, which also checks the frame in which the answer arrives. Two tests talk to the server,
 * and the last one reads pictures from the content folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/WebDownload.h"
#include "support/LoopbackServer.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using Pace = test::LoopbackServer::Pace;

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A PNG header that claims a picture of `w` by `h` pixels, with nothing behind it.
std::string claimedPng(std::uint32_t w, std::uint32_t h) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is given because the text holds zero bytes: built from the bare literal, the
    // string would end before the first of them.
    png += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {w, h}) {
        // PNG numbers are big-endian, so the highest byte goes first: 5000 is 0x1388 and becomes
        // 00 00 13 88.
        png += static_cast<char>(v >> 24);
        png += static_cast<char>(v >> 16);
        png += static_cast<char>(v >> 8);
        png += static_cast<char>(v);
    }
    png += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    return png;
}

struct Download {
    bool done = false;
    std::shared_ptr<Picture> picture;
    std::string error;
};

class WebDownloadTest : public ::testing::Test {
protected:
    Engine engine;
    // Refers to a service obtained from the engine, so `engine` has to be declared, and so
    // constructed, above it.
    WebDownload& web = WebDownload::of(engine);
    const std::string picture = readFile(std::filesystem::path(YT_SOURCE_DIR) /
                                         "content/config/web/cdn.yuletide-games.example/cp/icon/reindeer-rush.png");

    Download get(const std::string& address) {
        Download d;
        // The callback writes into the local `d`, which is why the frames that trigger it are run
        // here, before the function returns.
        web.getPicture(address, [&d](std::shared_ptr<Picture> p, std::string e) {
            d.picture = std::move(p);
            d.error = std::move(e);
            d.done = true;
        });
        // From the mirror or from a worker on the network alike, the answer
        // comes in the frame that reaches the latency, not before.
        const int frames = static_cast<int>(std::lround(web.settings().latency / test::kFrame));
        engine.runFrames(frames - 1, test::kFrame);
        EXPECT_FALSE(d.done) << address;
        engine.runFrame(test::kFrame);
        EXPECT_TRUE(d.done) << address;
        return d;
    }
};

TEST_F(WebDownloadTest, PicturesComeFromTheNetworkWhenNoMirrorIsSet) {
    web.settings().mirror = "";
    test::LoopbackServer server({{"/cp/icon.png", {200, picture, "image/png"}},
                                 {"/cp/page.html", {200, "<html>not a picture</html>", "text/html"}},
                                 {"/cp/huge.png", {200, claimedPng(5000, 5000), "image/png"}}});
    // The server's table lists the path without a query, so this covers an address that carries
    // one.
    Download ok = get(server.url("/cp/icon.png?v=2"));
    ASSERT_TRUE(ok.picture) << ok.error;
    EXPECT_EQ(ok.picture->width, 64);
    EXPECT_EQ(ok.picture->rgba.size(), 64u * 64u * 4u);

    EXPECT_EQ(get(server.url("/cp/missing.png")).error, "HTTP status 404");
    EXPECT_EQ(get(server.url("/cp/page.html")).error, "the answer is not a picture");
    // No pixel data follows this header, so the expected message can only come from the claimed
    // size, which is compared before any decoding could succeed.
    Download huge = get(server.url("/cp/huge.png"));
    EXPECT_FALSE(huge.picture);
    EXPECT_EQ(huge.error, "the picture claims 5000x5000 pixels, more than 4096x4096");
    // One request for each of the four calls, the failed ones included: a failure is not retried.
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(WebDownloadTest, ADownloadThatTakesTooLongFailsWithinItsTimeout) {
    web.settings().mirror = "";
    // Makes `web.timeout` known to the settings, which the calls to `set` below rely on. `set`
    // returns an empty text on success and otherwise the rule that the value broke.
    web.registerSettings(ServiceSettings::of(engine));
    EXPECT_EQ(ServiceSettings::of(engine).set("web.timeout", Value(0.0)), "a number of seconds above 0, at most 600");
    ASSERT_EQ(ServiceSettings::of(engine).set("web.timeout", Value(0.3)), "");
    test::LoopbackServer server({{"/cp/slow.png", {200, picture, "image/png", Pace::Trickle}},
                                 {"/cp/thinking.png", {200, "", "image/png", Pace::EndlessHeaders}},
                                 {"/cp/endless.png", {200, "", "image/png", Pace::EndlessBody}}});
    EXPECT_EQ(get(server.url("/cp/slow.png")).error, "no complete answer within 0.3 s");
    EXPECT_EQ(get(server.url("/cp/thinking.png")).error, "no complete answer within 0.3 s");
    // This body ends at the size limit of 8 * 1024 * 1024 bytes, which it reaches before the 0.3 s
    // are over.
    EXPECT_EQ(get(server.url("/cp/endless.png")).error, "the answer is larger than 8388608 bytes");
}

TEST_F(WebDownloadTest, OnlyWebAddressesAreFetchedAndTheMirrorNeverReachesOutsideItsFolder) {
    web.setContentFolder(std::filesystem::path(YT_SOURCE_DIR) / "content");
    EXPECT_EQ(get("file:///etc/passwd").error, "only http and https addresses can be downloaded");
    EXPECT_EQ(get("https://cdn.yuletide-games.example/../../../../etc/passwd").error, "404 Not Found");
    // %2e%2e is ".." in percent encoding, so the climb has to be refused in this spelling too. The
    // answer is the same as for a file that does not exist.
    EXPECT_EQ(get("https://cdn.yuletide-games.example/cp/%2e%2e/icon/x.png").error, "404 Not Found");
    Download mirrored = get("https://cdn.yuletide-games.example/cp/icon/snowball-fight.png");
    ASSERT_TRUE(mirrored.picture) << mirrored.error;
    EXPECT_EQ(mirrored.picture->height, 64);
}

}  // namespace
}  // namespace yt
