/*
 * Fetches from a local server that answers well, badly or not at all, and checks the exact error
 * text of each outcome. The routes set up the behaviours, and the limits passed with a request
 * decide whether size, time or redirects end it. Further tests cover refused schemes, a closed
 * port, cancellation from another thread, and the escaping of server text for output. The server's
 * list of received requests shows what really reached it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/services/HttpClient.h"
#include "support/LoopbackServer.h"

namespace yt {
namespace {

using Pace = test::LoopbackServer::Pace;
using Reply = test::LoopbackServer::Reply;

test::LoopbackServer::Routes hostileRoutes() {
    // The last field is the target of a redirect. One route points at itself, so following it
    // never ends, and another leads from the web to a local file.
    return {
        {"/doc", Reply{200, R"({"a": 1})", "application/json", Pace::AtOnce, ""}},
        {"/slow", Reply{200, std::string(100, 'x'), "text/plain", Pace::Trickle, ""}},
        {"/thinking", Reply{200, "", "text/plain", Pace::EndlessHeaders, ""}},
        {"/endless", Reply{200, "", "text/plain", Pace::EndlessBody, ""}},
        {"/big", Reply{200, std::string(2000, 'x'), "text/plain", Pace::AtOnce, ""}},
        {"/loop", Reply{302, "", "text/plain", Pace::AtOnce, "/loop"}},
        {"/to-doc", Reply{302, "", "text/plain", Pace::AtOnce, "/doc"}},
        {"/to-file", Reply{302, "", "text/plain", Pace::AtOnce, "file:///etc/passwd"}},
    };
}

TEST(HttpClient, EveryKindOfBadServerEndsTheRequestAsFailedWithinItsLimits) {
    test::LoopbackServer server(hostileRoutes());
    struct Case {
        const char* path;
        HttpClient::Limits limits;
        const char* error;  // "" for success
    };
    // Limits are bytes, then seconds, chosen so that one of them clearly decides. The slow body
    // has 100 bytes against a limit of 1000, so only the clock can end it, while the endless one
    // gets 30 s, so that size ends it first.
    const Case cases[] = {
        {"/doc", {1000, 5}, ""},
        {"/to-doc", {1000, 5}, ""},
        {"/missing", {1000, 5}, "HTTP status 404"},
        {"/slow", {1000, 0.5}, "no complete answer within 0.5 s"},
        {"/thinking", {1000, 0.5}, "no complete answer within 0.5 s"},
        {"/thinking", {1000, 0.25}, "no complete answer within 0.25 s"},
        {"/endless", {1024 * 1024, 30}, "the answer is larger than 1048576 bytes"},
        {"/big", {1000, 5}, "the answer is larger than 1000 bytes"},
        {"/loop", {1000, 5}, "more than 5 redirects"},
        {"/to-file", {1000, 5}, "Protocol \"file\" not supported or disabled in libcurl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResult r = HttpClient::get(server.url(c.path), c.limits);
        EXPECT_EQ(r.ok, c.error[0] == 0);
        EXPECT_EQ(r.error, c.error);
        // A failed request hands over no partial body, even when bytes had arrived, as with the
        // 2000-byte answer.
        EXPECT_EQ(r.body, r.ok ? R"({"a": 1})" : "");
    }
    // The loop: the first request and five redirects, and no more.
    std::size_t loops = 0;
    for (const std::string& request : server.requests()) loops += request == "GET /loop HTTP/1.1";
    EXPECT_EQ(loops, 6u);
}

TEST(HttpClient, OnlyWebAddressesAreFetchedAndAClosedPortSaysSo) {
    // The client refuses a first address of this kind in its own words; the redirect to a file in
    // the test above is refused by libcurl instead.
    EXPECT_EQ(HttpClient::get("file:///etc/passwd", {}).error, "only http and https addresses are fetched");
    EXPECT_EQ(HttpClient::get("ftp://127.0.0.1/x", {}).error, "only http and https addresses are fetched");
    std::string closed;
    {
        // The server lives just long enough to supply an address; once it is destroyed, nothing
        // listens on that port.
        test::LoopbackServer gone({});
        closed = gone.url("/doc");
    }
    EXPECT_EQ(HttpClient::get(closed, {1000, 5}).error, "Couldn't connect to server");
}

TEST(HttpClient, ACancellationEndsARequestAtOnceWhereverItWaits) {
    test::LoopbackServer server(hostileRoutes());
    HttpClient::Cancellation cancellation;
    HttpResult r;
    // With 600 s allowed, only the cancellation can end the request soon. The worker writes the
    // result, so it may be read only after the join.
    std::thread worker([&] { r = HttpClient::get(server.url("/thinking"), {1000, 600}, &cancellation); });
    while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cancellation.cancel();
    worker.join();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the request was cancelled");

    // Cancelled before it starts: it never connects.
    HttpClient::Cancellation early;
    early.cancel();
    EXPECT_EQ(HttpClient::get(server.url("/doc"), {1000, 5}, &early).error, "the request was cancelled");
    // Still just the request from the worker; the one cancelled early never reached the server.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpClient, TextFromAServerIsMadePrintable) {
    struct Case {
        // Strings with a length, not C strings, because one case holds a zero byte; its 8
        // characters are counted explicitly for the same reason.
        std::string text;
        std::string printed;
    };
    // Valid UTF-8 passes through; each byte of an invalid sequence, and each control character,
    // becomes a backslash, an x and two lowercase hex digits. Line breaks are escaped too, so a
    // printed text stays on one line.
    const Case cases[] = {
        {"plain words", "plain words"},
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},     // UTF-8 stays
        {"last read: '\"\xff'", "last read: '\"\\xff'"},             // not UTF-8
        {"cut \xe2\x9c", "cut \\xe2\\x9c"},                            // a character cut short
        {"over\xc0\xaflong", "over\\xc0\\xaflong"},                    // an overlong slash
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                            // a surrogate
        {"line\nbreak\r\x1b[31m", "line\\x0abreak\\x0d\\x1b[31m"},     // control characters
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(HttpClient::printable(c.text), c.printed) << c.printed;
}

}  // namespace
}  // namespace yt
