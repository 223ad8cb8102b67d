/*
 * Checks how the presentation scripts adapt to the device: a watchdog that lowers the resolution
 * when frames come too slowly, a component that does so on low-memory notices, and one that
 * changes an input setting at start-up. The fixtures give the screen a known size, load a scene
 * with the component under test, and then run frames or raise notices. Results are read mainly
 * from the list of resolution requests that the screen keeps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kits/PlayerInput.h"
#include "platform/services/Device.h"
#include "platform/services/Screen.h"
#include "platform/store/SettingsStore.h"
#include "presentation/InputStartup.h"
#include "presentation/LowMemory.h"
#include "presentation/QualitySettingsAdjusterScript.h"
#include "support/TestScene.h"

namespace yt {
namespace {

class DeviceAdaptationTest : public ::testing::Test {
protected:
    // Declared first because the log capture and the screen below are both initialised from it.
    Engine engine;
    LogCapture log{engine.log()};
    Screen& screen = Screen::of(engine);

    void SetUp() override {
        // Some tests run frames of a quarter or half a second; a lower cap would shorten them and
        // falsify the measured rate.
        engine.setMaximumDeltaTime(1);
        screen.setSize(2000, 1000);
    }
    // The resolutions asked for so far.
    std::vector<std::pair<int, int>> asked() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : screen.requests()) out.emplace_back(r.width, r.height);
        return out;
    }
};

// ---- The frame-rate watchdog -----------------------------------------------------------------

class WatchdogTest : public DeviceAdaptationTest {
protected:
    QualitySettingsAdjusterScript* watchdog = nullptr;
    void SetUp() override {
        // The screen size has to be set before the scene loads, because the watchdog notes the
        // resolution when it is created.
        DeviceAdaptationTest::SetUp();
        test::loadScene(engine, "GamePlay", [&](Scene& s) {
            watchdog = &s.createObject("Quality").addComponent<QualitySettingsAdjusterScript>();
        });
    }
    void runAt(double fps, double seconds) {
        // Rounds to whole frames: 4.75 s at 4 frames a second is 19 frames of 0.25 s.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * fps)); ++i) engine.runFrame(1 / fps);
    }
};

TEST_F(WatchdogTest, CreatedItGoesFullScreenAndNotesTheResolutionThenFixesThePhysicsStep) {
    EXPECT_TRUE(screen.fullScreen());
    // Checked before the first frame, so this happens on creation; the physics step below changes
    // during the frame.
    EXPECT_EQ(watchdog->screenWidth, 2000);
    EXPECT_EQ(watchdog->screenHeight, 1000);
    engine.runFrame(test::kFrame);
    EXPECT_DOUBLE_EQ(engine.time().fixedDeltaTime(), 0.0334);
}

TEST_F(WatchdogTest, AtFourFramesASecondItStepsDownEveryFiveSecondsFourTimesThenStops) {
    runAt(4, 4.75);
    EXPECT_TRUE(asked().empty());
    // Two more frames bring the total from 4.75 to 5.25 s, past the first five-second mark.
    runAt(4, 0.5);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0], std::make_pair(1900, 950));
    EXPECT_FALSE(screen.requests()[0].fullScreen);
    runAt(4, 15);
    runAt(4, 30);
    // Each step takes 5 percent of the original size, 100 by 50, not of the current one: the
    // second gives 1800, where 5 percent off 1900 would give 1805. The last 30 seconds add
    // nothing.
    EXPECT_THAT(asked(), ::testing::ElementsAre(std::make_pair(1900, 950), std::make_pair(1800, 900),
                                                std::make_pair(1700, 850), std::make_pair(1600, 800)));
    EXPECT_EQ(watchdog->counter, 4);
}

TEST_F(WatchdogTest, ExactlyFiveFramesASecondIsNotLow) {
    // Pins the limit from above: a step down needs a rate below 5, not equal to it.
    runAt(5, 30);
    EXPECT_TRUE(asked().empty());
    EXPECT_NEAR(watchdog->currentFrameRate, 5, 1e-3);
}

TEST_F(WatchdogTest, AtTimeScaleZeroTheMeasurementIsNotANumberAndNeverLow) {
    engine.time().setTimeScale(0);
    // Two frames a second would count as low at normal speed. Here the rate is NaN, and comparing
    // NaN with a limit is false, so the timer does not even start.
    runAt(2, 20);
    EXPECT_TRUE(std::isnan(watchdog->currentFrameRate));
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(watchdog->timer, 0);
}

TEST_F(WatchdogTest, TheStoredResolutionOperationsNeedTheirKeys) {
    watchdog->counter = 3;
    watchdog->timer = 2;
    watchdog->UseOptimalResolution();
    watchdog->UseOriginalResolution();
    watchdog->QualityChange();
    // With nothing stored, none of the three calls asks for a resolution, yet the counter and the
    // timer are back at 0.
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(watchdog->counter, 0);
    EXPECT_EQ(watchdog->timer, 0);

    SettingsStore& store = SettingsStore::of(engine);
    store.setInt("ScreenResolutionWidth", 1280);
    store.setInt("ScreenResolutionHeight", 720);
    store.setInt("ScreenResolutionCounter", 2);
    store.setInt("GotOriginals", 1);
    store.setInt("OriginalResolutionWidth", 1920);
    store.setInt("OriginalResolutionHeight", 1080);
    watchdog->UseOptimalResolution();
    watchdog->QualityChange();
    // The first pair comes from UseOptimalResolution, the second from QualityChange, which goes
    // back to the stored original size.
    EXPECT_THAT(asked(), ::testing::ElementsAre(std::make_pair(1280, 720), std::make_pair(1920, 1080)));
    EXPECT_FALSE(store.hasKey("ScreenResolutionWidth"));
    EXPECT_FALSE(store.hasKey("ScreenResolutionCounter"));
    EXPECT_TRUE(store.hasKey("ScreenResolutionHeight"));
}

TEST_F(WatchdogTest, AnUpdateRateOfZeroIsReportedOnceAndMeasuresNothing) {
    watchdog->updateRate = 0;
    runAt(4, 10);
    EXPECT_TRUE(asked().empty());
    // Forty frames ran with the bad rate, but the error is logged once, not once a frame.
    EXPECT_EQ(log.errors().size(), 1u);
}

// ---- Low memory ------------------------------------------------------------------------------

class LowMemoryTest : public DeviceAdaptationTest {
protected:
    void loadWith(int memoryMB) {
        // Set before the scene loads, so the component finds the right amount whenever it looks;
        // the frame at the end lets it start.
        Device::of(engine).setSystemMemoryMB(memoryMB);
        test::loadScene(engine, "Menu", [](Scene& s) { s.createObject("LowMemory").addComponent<LowMemory>(); });
        engine.runFrame(test::kFrame);
    }
};

TEST_F(LowMemoryTest, ASmallDeviceCutsTheResolutionByAFifthAtEachNotice) {
    loadWith(4096);
    Device::of(engine).raiseLowMemory();
    Device::of(engine).raiseLowMemory();
    // Each cut starts from the size then in force: 2000 becomes 1600, and a fifth off 1600 is
    // 1280. 4096 MB still counts as small.
    EXPECT_THAT(asked(), ::testing::ElementsAre(std::make_pair(1600, 800), std::make_pair(1280, 640)));
    EXPECT_FALSE(screen.fullScreen());
}

TEST_F(LowMemoryTest, ALargerDeviceIsLeftAlone) {
    // One megabyte above the largest size that counts as small.
    loadWith(4097);
    Device::of(engine).raiseLowMemory();
    EXPECT_TRUE(asked().empty());
}

TEST_F(LowMemoryTest, ASecondCopyRemovesItselfAndTheFirstStaysTheOnlyListener) {
    loadWith(2048);
    LowMemory* first = LowMemory::instance();
    test::loadScene(engine, "Again", [](Scene& s) { s.createObject("LowMemory").addComponent<LowMemory>(); });
    // Gives the second copy time to start, notice the first and be removed.
    engine.runFrames(2, test::kFrame);
    EXPECT_EQ(LowMemory::instance(), first);
    std::size_t copies = 0;
    engine.forEachLiveObject([&](SceneObject& o) { copies += o.getComponent<LowMemory>() != nullptr; });
    EXPECT_EQ(copies, 1u);
    Device::of(engine).raiseLowMemory();
    // A second listener would have added another request for the same notice.
    EXPECT_EQ(asked().size(), 1u);
}

// ---- Input ------------------------------------------------------------------------------------

TEST_F(DeviceAdaptationTest, TheInputStartUpStopsAutomaticSchemeSwitching) {
    PlayerInput* input = nullptr;
    test::loadScene(engine, "Input", [&](Scene& s) {
        SceneObject& o = s.createObject("PlayerInput");
        input = &o.addComponent<PlayerInput>();
        o.addComponent<InputStartup>();
    });
    // Still false after loading: the change comes with the first frame.
    EXPECT_FALSE(input->neverAutoSwitchControlSchemes);
    engine.runFrame(test::kFrame);
    EXPECT_TRUE(input->neverAutoSwitchControlSchemes);
}

}  // namespace
}  // namespace yt
