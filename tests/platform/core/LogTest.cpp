#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

namespace yt {
namespace {

// What a line quotes from outside reaches the sinks bounded and without an
// address's user and password; a line of the system's own passes as it is.
TEST(LogTest, LinesAreBoundedAndAddressesLoseTheirCredentials) {
    const std::string longText(100000, 'x');
    const struct {
        std::string written;
        std::string shown;
    } cases[] = {
        {"Remote configuration: fetched", "Remote configuration: fetched"},
        {"cannot fetch https://player:s3cret@example.com/remote.json (404)",
         "cannot fetch https://example.com/remote.json (404)"},
        {"two: http://a:b@one.test/x and ftp://c@two.test", "two: http://one.test/x and ftp://two.test"},
        {"no user: https://example.com/a@b", "no user: https://example.com/a@b"},
        {"a bare :// with nothing after", "a bare :// with nothing after"},
        {"ends at ://", "ends at ://"},
        {"text " + longText, "text " + std::string(Log::kLongestLine - 5, 'x') + " ... (" +
                                 std::to_string(longText.size() + 5 - Log::kLongestLine) + " more bytes)"},
    };
    Log log;
    LogCapture capture(log);
    for (const auto& c : cases) {
        log.error(c.written);
        ASSERT_FALSE(capture.lines().empty());
        EXPECT_EQ(capture.lines().back().text, c.shown) << c.written.substr(0, 80);
    }
}

TEST(LogTest, ACutNeverSplitsACharacter) {
    std::string text(Log::kLongestLine - 1, 'a');
    text += "\xC3\xA9tude";  // the two bytes of "é" straddle the limit
    const std::string shown = Log::shown(text);
    EXPECT_EQ(shown.substr(0, Log::kLongestLine - 1), std::string(Log::kLongestLine - 1, 'a'));
    EXPECT_EQ(shown.substr(Log::kLongestLine - 1, 5), " ... ");
}

}  // namespace
}  // namespace yt
