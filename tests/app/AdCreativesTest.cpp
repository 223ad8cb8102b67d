#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/desktop/AdCreatives.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/WebDownload.h"

namespace yt {
namespace {

int linesContaining(const LogCapture& log, const std::string& text) {
    const auto& lines = log.lines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

// The shipped creatives: every game in every shape, at the size it was made.
TEST(AdCreativesTest, EveryGameHasItsPicturesAtTheirSizes) {
    Engine engine;
    const LogCapture log(engine.log());
    WebDownload::of(engine).setContentFolder(std::filesystem::path(YT_SOURCE_DIR) / "content");
    AdCreatives creatives;
    struct Shape {
        const char* what;
        std::shared_ptr<const Picture> (*get)(AdCreatives&, Engine&, int);
        int w, h;
    };
    const Shape shapes[] = {
        {"landscape", [](AdCreatives& c, Engine& e, int g) { return c.fullScreen(e, g, true); }, 480, 270},
        {"portrait", [](AdCreatives& c, Engine& e, int g) { return c.fullScreen(e, g, false); }, 270, 480},
        {"banner", [](AdCreatives& c, Engine& e, int g) { return c.banner(e, g, AdFormat::Banner); }, 320, 50},
        {"large banner", [](AdCreatives& c, Engine& e, int g) { return c.banner(e, g, AdFormat::BigBanner); }, 320, 100},
    };
    for (const Shape& s : shapes)
        for (int game = 0; game < AdCreatives::kGames; ++game) {
            const auto picture = s.get(creatives, engine, game);
            ASSERT_NE(picture, nullptr) << s.what << " of game " << game;
            EXPECT_EQ(picture->width, s.w) << s.what;
            EXPECT_EQ(picture->height, s.h) << s.what;
        }
    EXPECT_EQ(linesContaining(log, "stand-in creative"), 0);
    // Any count of ads shown goes round the games: the fourth is the first again.
    EXPECT_EQ(creatives.fullScreen(engine, 3, true), creatives.fullScreen(engine, 0, true));
    EXPECT_EQ(creatives.fullScreen(engine, -1, true), creatives.fullScreen(engine, 2, true));
}

// A creative that is not there leaves the ad without a picture and says so
// once, not every frame it is drawn.
TEST(AdCreativesTest, AMissingPictureIsReportedOnceAndShowsNothing) {
    Engine engine;
    const LogCapture log(engine.log());
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "yt-no-creatives";
    std::filesystem::create_directories(empty);
    WebDownload::of(engine).setContentFolder(empty);
    AdCreatives creatives;
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(creatives.banner(engine, 0, AdFormat::Banner), nullptr);
    EXPECT_EQ(linesContaining(log, "reindeer-rush-banner.png cannot be shown"), 1);
}

}  // namespace
}  // namespace yt
