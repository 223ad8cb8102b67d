#include <gtest/gtest.h>

#include "app/AdInspector.h"
#include "app/desktop/GameScreen.h"
#include "app/desktop/KeyboardInput.h"
#include "platform/services/AdService.h"
#include "platform/services/Consent.h"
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

// F9 puts the ad inspector over a level, which goes on under it; its keys
// are its own while it is up, and its buttons set what a script's `service`
// lines set.
TEST_F(KeyboardInputTest, F9OpensTheAdInspectorWhoseButtonsWorkFromTheKeysAndThePointer) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    keys.keyDown(engine, screen, SDLK_F9);
    ASSERT_TRUE(AdInspector::of(engine).open());
    EXPECT_TRUE(screen.modal(engine)) << "the game gets no keys meanwhile";
    for (int i = 0; i < 2; ++i) keys.keyDown(engine, screen, SDLK_DOWN);  // banner, bigBanner, interstitial
    keys.keyDown(engine, screen, SDLK_RETURN);
    EXPECT_EQ(AdService::of(engine).settings().interstitial.failLoads, 1);
    EXPECT_EQ(screen.inspector().said(), "the next interstitial load fails");
    keys.keyDown(engine, screen, SDLK_UP);
    keys.keyDown(engine, screen, SDLK_UP);
    keys.keyDown(engine, screen, SDLK_UP);  // round to the consent's reset
    EXPECT_EQ(screen.inspector().row(), AdInspectorPanel::kRows - 1);
    const double before = engine.time().time();
    frames(10);
    EXPECT_GT(engine.time().time(), before) << "the level goes on under the panel";
    // The pointer presses its buttons and reaches nothing under the panel.
    shot.draw(engine);
    const std::optional<RectF> reset = screen.inspector().buttonAt(AdInspectorPanel::kRows - 1, 0);
    ASSERT_TRUE(reset);
    screen.pointerDown(engine, reset->center());
    screen.pointerUp();
    EXPECT_EQ(screen.inspector().said(), "consent reset: the form comes back at the next launch");
    EXPECT_TRUE(Consent::of(engine).settings().reset);
    RectF pause;
    ASSERT_TRUE(screen.interface().rectOf(at("Canvas/TopBar/PauseBtn"), pause));
    screen.pointerDown(engine, pause.center());
    screen.pointerUp();
    frames(1);
    EXPECT_FALSE(active("Canvas/Pause_Panel"));
    escape();
    EXPECT_FALSE(AdInspector::of(engine).open());
    EXPECT_FALSE(active("Canvas/Pause_Panel")) << "Escape closed the inspector, not the level";
    // With the panel down the same press pauses.
    screen.pointerDown(engine, pause.center());
    screen.pointerUp();
    frames(1);
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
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
