#include <gtest/gtest.h>

#include <tuple>

#include "app/AdInspector.h"
#include "app/desktop/GameScreen.h"
#include "app/desktop/KeyboardInput.h"
#include "ads/core/CSUtility.h"
#include "menus/PlayerSettings.h"
#include "platform/kits/ControlInput.h"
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

// The phone's touch pads on the desktop: hidden until the mouse (or a finger)
// presses where a pad is, hidden again by a key; the setting forces them.
TEST_F(KeyboardInputTest, TheTouchPadsShowAfterThePointerUsesOneAndGoAfterAKey) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    ASSERT_TRUE(active("Canvas/ControlPanel/Throttle"));
    shot.draw(engine);
    RectF pad;
    ASSERT_TRUE(screen.interface().rectOf(at("Canvas/ControlPanel/Throttle"), pad));
    const auto centre = [&] { return shot.pixel(static_cast<int>(pad.center().x), static_cast<int>(pad.center().y)); };
    const SDL_Color world = centre();
    EXPECT_FALSE(screen.touchPadsShown(engine)) << "no pointer yet";
    screen.pointerDown(engine, pad.center());
    EXPECT_TRUE(screen.touchPadsShown(engine));
    EXPECT_GT(ControlInput::of(engine).throttle, 0.0f) << "a hidden pad still takes the press";
    screen.pointerUp();
    frames(1);
    shot.draw(engine);
    const SDL_Color drawn = centre();
    EXPECT_NE(std::tie(drawn.r, drawn.g, drawn.b), std::tie(world.r, world.g, world.b)) << "the pad is drawn";
    screen.keysUsed();
    EXPECT_FALSE(screen.touchPadsShown(engine));
    for (const auto& [setting, shown] : {std::pair{PlayerSettings::kTouchPadsOn, true}, {PlayerSettings::kTouchPadsOff, false}}) {
        PlayerSettings::of(engine).set(PlayerSettings::kTouchPads, setting);
        EXPECT_EQ(screen.touchPadsShown(engine), shown);
        screen.pointerDown(engine, pad.center());
        screen.pointerUp();
        EXPECT_EQ(screen.touchPadsShown(engine), shown) << "forced whatever the input";
    }
}

// The cross-promotion over the pause panel takes every key while it is up:
// Escape and Enter do nothing to the pause panel behind it (before its close
// control shows, nothing at all); once the control shows, either closes the
// panel, and the level is still paused.
class CrossPromotionKeysTest : public KeyboardInputTest, public ::testing::WithParamInterface<SDL_Keycode> {};

TEST_P(CrossPromotionKeysTest, TheCrossPromotionTakesEveryKeyAndItsKeyClosesItOnceItMayBeClosed) {
    settleInMainMenu();
    boarded(AvailableMode::SLEDGE_MODE, 0);
    at("Canvas/TopBar/PauseBtn").getComponent<Button>()->click();
    runUntil([&] { return AdService::of(engine).adOnScreen() != nullptr; }, 3);
    runUntil([&] { return AdService::of(engine).adOnScreen() == nullptr; }, 60);  // the pause's own interstitial
    CSUtility& facade = *CSUtility::Instance();
    ASSERT_TRUE(facade.internalShowCPAd());
    ASSERT_TRUE(facade.CPInter->activeInHierarchy());
    EXPECT_TRUE(screen.modal(engine)) << "the driving keys reach nothing";
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN, SDLK_UP, SDLK_DOWN}) {
        keys.keyDown(engine, screen, key);
        frames(1);
        shot.draw(engine);
    }
    EXPECT_TRUE(facade.CPInter->activeInHierarchy()) << "not before its close control shows";
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(engine.time().timeScale(), 0.0);
    drawnSeconds(3.5);
    ASSERT_TRUE(facade.CPAdClose->object().activeInHierarchy());
    keys.keyDown(engine, screen, GetParam());
    frames(1);
    EXPECT_FALSE(facade.CPInter->activeInHierarchy());
    EXPECT_FALSE(screen.modal(engine));
    EXPECT_TRUE(active("Canvas/Pause_Panel")) << "the key closed the panel only";
    EXPECT_EQ(engine.time().timeScale(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Keys, CrossPromotionKeysTest, ::testing::Values(SDLK_ESCAPE, SDLK_RETURN),
                         [](const auto& p) { return std::string(p.param == SDLK_ESCAPE ? "escape" : "enter"); });

}  // namespace
}  // namespace yt
