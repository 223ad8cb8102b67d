#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Device.h"
#include "platform/services/Screen.h"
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

}  // namespace
}  // namespace yt
