/*
 * Feeds hand-made SDL window events to a WindowFocus and checks when the engine counts as
 * backgrounded and what that freezes. Each event goes straight to the handler, with no real window
 * or SDL queue involved, and the tests then read the engine's state. Between events, frames are
 * run with the throttle held, so a level that failed to stop would show it in its timer, clock and
 * player position. The last test adds a second holder of the background, a full-screen ad.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/WindowFocus.h"
#include "platform/kits/ControlInput.h"
#include "platform/services/AdService.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using ::testing::ElementsAre;

// The window losing the focus or being minimised, as SDL tells it, in a level.
class WindowFocusTest : public test::GamePlayTest {
protected:
    WindowFocus window;
    std::vector<bool> hooks;  // what the focus hooks were told, in order

    void SetUp() override {
        GamePlayTest::SetUp();
        engine.focusChanged.connect([this](bool focus) { hooks.push_back(focus); });
    }
    void event(SDL_WindowEventID id) {
        // Zeroed first, so the fields not set below, such as the window's id and data, are 0 in
        // each event.
        SDL_WindowEvent e{};
        e.type = SDL_WINDOWEVENT;
        e.event = static_cast<Uint8>(id);
        window.handle(engine, e);
    }
    // Seconds of frames with the throttle held, as a person at the keys would.
    void drive(double seconds) {
        // Measured in real time because game time stands still in the background: a loop waiting
        // on it would never end there.
        const double until = engine.time().realTime() + seconds;
        while (!Time::reached(engine.time().realTime(), until)) {
            ControlInput::of(engine).throttle = 1;
            frames(1);
        }
    }
};

TEST_F(WindowFocusTest, LosingTheFocusStandsTheLevelStillItsTimerIncludedUntilTheWindowHasItAgain) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    drive(1);
    // The timer has to be running already, or finding it unchanged later would prove nothing.
    ASSERT_TRUE(gm.timeStar);
    const float timer = gm.levelTime();
    const double gameTime = engine.time().time();
    const Vector3 at = gm.player->transform().position();

    event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(engine.backgrounded());
    drive(5);
    EXPECT_EQ(gm.levelTime(), timer);
    EXPECT_EQ(engine.time().time(), gameTime);
    EXPECT_EQ(gm.player->transform().position(), at);

    event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(engine.backgrounded());
    drive(1);
    // Only the second driven since the return is counted: a timer at 60 reads about 59, not the 54
    // it would show had the five seconds away counted too.
    EXPECT_NEAR(gm.levelTime(), timer - 1, 0.05);
    EXPECT_GT((gm.player->transform().position() - at).magnitude(), 1);
    // The focus hooks ran as they always do, and nothing else came with the return.
    EXPECT_THAT(hooks, ElementsAre(false, true));
    EXPECT_FALSE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(engine.time().timeScale(), 1.0);
}

struct Events {
    const char* name;
    std::vector<SDL_WindowEventID> events;
    bool background;  // after them
};

TEST_F(WindowFocusTest, AMinimisedOrUnfocusedWindowHoldsTheBackgroundUntilItIsShownAndFocusedAgain) {
    using E = SDL_WindowEventID;
    // The rows share one window and are not reset between, so their order matters: "then focused"
    // clears the lost focus that the row before it leaves behind.
    for (const Events& s : {
             Events{"minimised", {E::SDL_WINDOWEVENT_MINIMIZED}, true},
             Events{"minimised and restored", {E::SDL_WINDOWEVENT_MINIMIZED, E::SDL_WINDOWEVENT_RESTORED}, false},
             Events{"minimised, the focus lost, restored",
                      {E::SDL_WINDOWEVENT_MINIMIZED, E::SDL_WINDOWEVENT_FOCUS_LOST, E::SDL_WINDOWEVENT_RESTORED}, true},
             Events{"then focused", {E::SDL_WINDOWEVENT_FOCUS_GAINED}, false},
             Events{"hidden", {E::SDL_WINDOWEVENT_HIDDEN}, true},
             Events{"shown", {E::SDL_WINDOWEVENT_SHOWN}, false},
             Events{"resized or moved", {E::SDL_WINDOWEVENT_MOVED, E::SDL_WINDOWEVENT_SIZE_CHANGED}, false},
         }) {
        for (E e : s.events) event(e);
        EXPECT_EQ(engine.backgrounded(), s.background) << s.name;
    }
}

TEST_F(WindowFocusTest, TheWindowsReasonAndAFullScreenAdsAreHeldApart) {
    settleInMainMenu();
    // Long enough that the ad is still up at the last check.
    service("ads.showDuration", 1e6);
    CSUtility::Instance()->ShowInterestitial();
    runUntil([&] { return AdService::of(engine).adOnScreen() != nullptr; }, 3);
    ASSERT_TRUE(engine.backgrounded());
    event(SDL_WINDOWEVENT_FOCUS_LOST);
    event(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Back from the window, the ad still holds the game.
    EXPECT_TRUE(engine.backgrounded());
    // An exact match: the window's own reason must be gone and the ad's must remain.
    EXPECT_THAT(engine.backgroundReasons(), ElementsAre("full-screen ad"));
}

}  // namespace
}  // namespace yt
