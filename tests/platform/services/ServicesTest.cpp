#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/services/Screen.h"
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
    EXPECT_EQ(opener.opened().size(), 2u);
    EXPECT_EQ(log.errors().size(), 6u);
}

TEST(Screen, RecordsResolutionRequestsAndTakesItsOrientationFromItsShape) {
    Engine engine;
    Screen& screen = Screen::of(engine);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);
    screen.setResolution(720, 1280, false);
    EXPECT_EQ(screen.width(), 720);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
    screen.setResolution(0, 0, false);  // nothing to apply, but still a request
    EXPECT_EQ(screen.width(), 720);
    ASSERT_EQ(screen.requests().size(), 2u);
    EXPECT_FALSE(screen.requests()[0].fullScreen);
    screen.setSleepTimeout(Screen::kNeverSleep);
    EXPECT_EQ(screen.sleepTimeout(), -1);
}

TEST(Device, TheLowMemoryNoticeReachesRegisteredHandlers) {
    Engine engine;
    Device& device = Device::of(engine);
    EXPECT_GT(device.systemMemoryMB(), 0);
    device.setSystemMemoryMB(3072);
    int notices = 0;
    engine.lowMemory.connect([&] { ++notices; });
    device.raiseLowMemory();
    device.raiseLowMemory();
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(device.systemMemoryMB(), 3072);
}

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
    ASSERT_EQ(linesOf(dir / "analytics.jsonl").size(), 1u);
    analytics.logEvent("level_won", "level", "3");
    const auto lines = linesOf(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "level_won");
    EXPECT_EQ(second["parameters"]["level"], "3");
    EXPECT_THAT(log.errors(), ::testing::IsEmpty());
}

// On a full disk (/dev/full answers every write with ENOSPC) the events are
// still recorded, and the lost appends are said once.
TEST(Analytics, AFullDiskIsSaidOnceAndTheEventsAreStillRecorded) {
    test::TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir / "analytics.jsonl");
    Engine engine;
    LogCapture log(engine.log());
    Analytics& analytics = Analytics::of(engine);
    analytics.setLogFile(dir / "analytics.jsonl");
    for (int i = 0; i < 39; ++i) analytics.logEvent("coin", "n", std::to_string(i));
    EXPECT_EQ(analytics.events().size(), 39u);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr("Analytics: cannot append to " +
                                                      (dir / "analytics.jsonl").string() + " (No space left on device)"));
}

}  // namespace
}  // namespace yt
