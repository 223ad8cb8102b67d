#include <gtest/gtest.h>

#include "app/desktop/GameScreen.h"
#include "app/desktop/KeyboardInput.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "support/GamePlayFixture.h"
#include "support/SoftwareScreen.h"

namespace yt {
namespace {

// The keys a person presses in the window, reaching the scenes as the
// on-screen controls do.
class KeyboardInputTest : public test::GamePlayTest {
protected:
    KeyboardInput keys;
    test::SoftwareScreen shot;  // an ad's close control is where its last draw put it
    GameScreen& screen = shot.screen;
    void escape() { keys.keyDown(engine, screen, SDLK_ESCAPE); }
    void drawnSeconds(double seconds) {
        const double until = engine.time().realTime() + seconds;
        while (!Time::reached(engine.time().realTime(), until)) {
            frames(1);
            shot.draw(engine);
        }
    }
};

TEST_F(KeyboardInputTest, InTheMenusEscapeGoesBackAPanelAtATimeAndStopsAtTheMainPanel) {
    engine.scenes().load("MainMenu");
    frames(1);
    for (const char* control : {"Canvas/MainPanel/Play", "Canvas/ModePanel/Truck"}) {
        ASSERT_TRUE(at(control).getComponent<Button>()->click()) << control;
        runSeconds(1.6);
    }
    ASSERT_TRUE(active("Canvas/LevelSelectPanel"));
    escape();
    runSeconds(1.6);
    EXPECT_TRUE(active("Canvas/ModePanel"));
    EXPECT_FALSE(active("Canvas/LevelSelectPanel"));
    escape();
    runSeconds(1.6);
    EXPECT_TRUE(active("Canvas/MainPanel"));
    escape();
    runSeconds(1.6);
    EXPECT_TRUE(active("Canvas/MainPanel"));
    EXPECT_FALSE(active("Canvas/ModePanel"));
}

TEST_F(KeyboardInputTest, InALevelEscapePausesAndResumes) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    escape();
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(engine.time().timeScale(), 0.0);
    escape();
    EXPECT_FALSE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(engine.time().timeScale(), 1.0);
}

// A full-screen ad closes on Escape once its cross shows, as it does on
// Enter; the level under it stays paused.
TEST_F(KeyboardInputTest, EscapeClosesAFullScreenAdOnceItMayBeClosed) {
    settleInMainMenu();
    boarded(AvailableMode::SLEDGE_MODE, 0);
    service("ads.showDuration", 30.0);  // the pause's ad does not close by itself meanwhile
    at("Canvas/TopBar/PauseBtn").getComponent<Button>()->click();
    runUntil([&] { return AdService::of(engine).adOnScreen() != nullptr; }, 3);
    ASSERT_NE(AdService::of(engine).adOnScreen(), nullptr) << "the pause's interstitial";
    ASSERT_TRUE(active("Canvas/Pause_Panel"));
    drawnSeconds(0.5);
    escape();
    frames(1);
    EXPECT_NE(AdService::of(engine).adOnScreen(), nullptr) << "not before its countdown has run";
    drawnSeconds(ServiceOverlay::kCountdown);
    ASSERT_NE(AdService::of(engine).adOnScreen(), nullptr);
    ASSERT_TRUE(active("Canvas/Pause_Panel"));
    escape();
    frames(1);
    EXPECT_EQ(AdService::of(engine).adOnScreen(), nullptr);
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
}

}  // namespace
}  // namespace yt
