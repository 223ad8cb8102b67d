#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/KeyboardInput.h"
#include "menus/PlayerSettings.h"
#include "platform/services/Consent.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "support/GamePlayFixture.h"
#include "support/SoftwareScreen.h"

namespace yt {
namespace {

// The menus and a level's panels worked by the keys alone: the focus, drawn
// on the control it is on, moved by the arrows and pressed with Enter, as in
// the window (each key, then a frame of the game, then a draw).
class InterfaceFocusTest : public test::GamePlayTest {
protected:
    test::SoftwareScreen shot;
    KeyboardInput keys;

    void key(SDL_Keycode k) {
        keys.keyDown(engine, shot.screen, k);
        frames(1);
        shot.draw(engine);
    }
    std::string focused() const {
        const InterfaceFocus::Control* c = shot.screen.interface().focus().focused();
        return c && c->object ? c->object->path() : "(none)";
    }
    void openMenu() {
        engine.scenes().load("MainMenu");
        frames(1);
        shot.draw(engine);
    }
    void click(const std::string& path) { ASSERT_TRUE(at(path).getComponent<Button>()->click()) << path; }
    // Presses `path` and waits out its loading panel (and an interstitial on the way), then draws.
    void clickThrough(const std::string& path) {
        click(path);
        const double until = engine.time().time() + 1.6;
        runUntil([&] { return Time::reached(engine.time().time(), until); }, 30);
        shot.draw(engine);
    }
    // Neither answer of the consent form is picked beforehand; the arrow
    // picks one and Enter gives it.
    void answerConsentFormWithKeys(SDL_Keycode arrow, bool consentGiven) {
        service("consent.waitForPerson", true);
        loadSplash();
        runUntil([&] { return Consent::of(engine).formOnScreen(); });
        ASSERT_TRUE(Consent::of(engine).formOnScreen());
        shot.draw(engine);
        key(SDLK_RETURN);
        EXPECT_TRUE(Consent::of(engine).formOnScreen());
        key(arrow);
        key(SDLK_RETURN);
        EXPECT_FALSE(Consent::of(engine).formOnScreen());
        frames(2);
        EXPECT_EQ(Consent::of(engine).consentStatus(), 3);
        EXPECT_EQ(Consent::of(engine).consentGiven(), consentGiven);
    }
};

struct Step {
    SDL_Keycode key;
    const char* focus;  // where the focus is after the key
};

TEST_F(InterfaceFocusTest, InTheMainMenuTheFocusStartsOnPlayAndTheArrowsTakeItToTheNearestControlThatWay) {
    openMenu();
    EXPECT_EQ(focused(), "Canvas/MainPanel/Play");
    const std::vector<Step> steps = {
        {SDLK_UP, "Canvas/MainPanel/Play"},  // nothing above: it stays
        {SDLK_DOWN, "Canvas/MainPanel/Settings"},
        {SDLK_DOWN, "Canvas/MainPanel/MoreGames"},
        {SDLK_LEFT, "Canvas/MainPanel/SoundOff"},
        {SDLK_LEFT, "Canvas/MainPanel/SoundOff"},
        {SDLK_RIGHT, "Canvas/MainPanel/MoreGames"},
        {SDLK_RIGHT, "Canvas/MainPanel/Quit"},
        {SDLK_UP, "Canvas/MainPanel/Settings"},
        {SDLK_UP, "Canvas/MainPanel/Play"},
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(focused(), s.focus) << SDL_GetKeyName(s.key);
    }
}

TEST_F(InterfaceFocusTest, OnTheVehiclePanelTheArrowsGoFromTheChoiceToStartAndOnToTheBells) {
    openMenu();
    clickThrough("Canvas/MainPanel/Play");
    clickThrough("Canvas/ModePanel/Sledge");
    clickThrough("Canvas/LevelSelectPanel/Level 0");
    ASSERT_TRUE(active("Canvas/vehicleSelectPanel"));
    // Start sits below and to the right of the choice, the bells' slider
    // straight below but further down: Start comes first.
    const std::vector<Step> steps = {
        {SDLK_DOWN, "Canvas/vehicleSelectPanel/Start"},
        {SDLK_DOWN, "Canvas/vehicleSelectPanel/Volume"},
        {SDLK_UP, "Canvas/vehicleSelectPanel/Start"},
        {SDLK_UP, "Canvas/vehicleSelectPanel/Next"},
        {SDLK_LEFT, "Canvas/vehicleSelectPanel/Previous"},
        {SDLK_UP, "Canvas/vehicleSelectPanel/Back"},
    };
    EXPECT_EQ(focused(), "Canvas/vehicleSelectPanel/Previous");
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(focused(), s.focus) << SDL_GetKeyName(s.key);
    }
}

TEST_F(InterfaceFocusTest, BuyingASledgeWithTheKeysLeavesTheFocusOnStartWhichTakesBuysPlace) {
    openMenu();
    clickThrough("Canvas/MainPanel/Play");
    clickThrough("Canvas/ModePanel/Sledge");
    clickThrough("Canvas/LevelSelectPanel/Level 0");
    prefs().setInt(keys::currency, 200);
    key(SDLK_RIGHT);
    ASSERT_EQ(focused(), "Canvas/vehicleSelectPanel/Next");
    key(SDLK_RETURN);  // the Holly Runner, 150 coins
    ASSERT_TRUE(at("Canvas/vehicleSelectPanel/Buy").activeSelf());
    key(SDLK_DOWN);
    ASSERT_EQ(focused(), "Canvas/vehicleSelectPanel/Buy");
    key(SDLK_RETURN);
    ASSERT_FALSE(at("Canvas/vehicleSelectPanel/Buy").activeSelf());
    shot.draw(engine);
    EXPECT_EQ(focused(), "Canvas/vehicleSelectPanel/Start");
}

TEST_F(InterfaceFocusTest, TheMusicSwitchKeepsTheFocusAsItsTwoControlsTakeTurns) {
    openMenu();
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    key(SDLK_LEFT);
    ASSERT_EQ(focused(), "Canvas/MainPanel/SoundOff");
    // Each press shows the other control in its place; Enter again switches back.
    key(SDLK_RETURN);
    EXPECT_EQ(focused(), "Canvas/MainPanel/SoundOn");
    key(SDLK_RETURN);
    EXPECT_EQ(focused(), "Canvas/MainPanel/SoundOff");
}

TEST_F(InterfaceFocusTest, EnterPressesTheFocusedControlAndThePanelItOpenedGivesTheFocusBackWhenItCloses) {
    openMenu();
    key(SDLK_DOWN);
    ASSERT_EQ(focused(), "Canvas/MainPanel/Settings");
    key(SDLK_RETURN);
    ASSERT_TRUE(active("Canvas/SettingsPanel"));
    // The panel's first control; the main panel's are under it.
    EXPECT_EQ(focused(), "Canvas/SettingsPanel/Music");
    // Left and right move a focused slider by a tenth, and the panel writes it.
    key(SDLK_LEFT);
    key(SDLK_LEFT);
    EXPECT_EQ(PlayerSettings::of(engine).get(PlayerSettings::kMusicVolume), 80);
    key(SDLK_RIGHT);
    EXPECT_EQ(PlayerSettings::of(engine).get(PlayerSettings::kMusicVolume), 90);
    EXPECT_EQ(focused(), "Canvas/SettingsPanel/Music");
    key(SDLK_DOWN);
    EXPECT_EQ(focused(), "Canvas/SettingsPanel/Effects");
    key(SDLK_DOWN);
    EXPECT_EQ(focused(), "Canvas/SettingsPanel/Fullscreen");
    key(SDLK_RETURN);
    EXPECT_TRUE(PlayerSettings::of(engine).fullscreen());
    key(SDLK_ESCAPE);
    EXPECT_FALSE(active("Canvas/SettingsPanel"));
    EXPECT_EQ(focused(), "Canvas/MainPanel/Settings");
}

TEST_F(InterfaceFocusTest, AControlUnderALockCannotTakeTheFocusButTheLocksControlCan) {
    openMenu();
    key(SDLK_RETURN);  // Play
    runSeconds(1.6);
    shot.draw(engine);
    EXPECT_EQ(focused(), "Canvas/ModePanel/Sledge");
    key(SDLK_RIGHT);
    EXPECT_EQ(focused(), "Canvas/ModePanel/Truck");
    key(SDLK_RETURN);
    runSeconds(1.6);
    shot.draw(engine);
    ASSERT_TRUE(active("Canvas/LevelSelectPanel"));
    // Only the first truck level is open; the next one's lock offers a video.
    EXPECT_EQ(focused(), "Canvas/LevelSelectPanel/Level 0");
    key(SDLK_RIGHT);
    EXPECT_EQ(focused(), "Canvas/LevelSelectPanel/Level 1/Lock/Watch");
    key(SDLK_LEFT);
    EXPECT_EQ(focused(), "Canvas/LevelSelectPanel/Level 0");
    key(SDLK_UP);
    EXPECT_EQ(focused(), "Canvas/LevelSelectPanel/Back");
}

TEST_F(InterfaceFocusTest, ALockOpenedByItsVideoLeavesTheFocusOnTheLevelItOpened) {
    settleInMainMenu();  // the ad layer up, for the video
    frames(1);
    shot.draw(engine);
    clickThrough("Canvas/MainPanel/Play");
    clickThrough("Canvas/ModePanel/Sledge");
    key(SDLK_RIGHT);
    ASSERT_EQ(focused(), "Canvas/LevelSelectPanel/Level 1/Lock/Watch");
    key(SDLK_RETURN);
    runUntil([&] { return !at("Canvas/LevelSelectPanel/Level 1/Lock").activeSelf(); }, 30);
    ASSERT_FALSE(at("Canvas/LevelSelectPanel/Level 1/Lock").activeSelf());
    shot.draw(engine);
    // Not back on the first level, where the person was before.
    EXPECT_EQ(focused(), "Canvas/LevelSelectPanel/Level 1");
    key(SDLK_RETURN);
    runUntil([&] { return active("Canvas/vehicleSelectPanel"); }, 30);
    EXPECT_TRUE(active("Canvas/vehicleSelectPanel"));
}

TEST_F(InterfaceFocusTest, InALevelTheArrowsDriveAndOnlyAPanelWithControlsTakesTheFocus) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    shot.draw(engine);
    EXPECT_FALSE(shot.screen.focusing(engine));
    EXPECT_EQ(focused(), "(none)");
    key(SDLK_RETURN);  // no control to press: the pause control is not for Enter
    EXPECT_FALSE(active("Canvas/Pause_Panel"));

    key(SDLK_ESCAPE);
    ASSERT_TRUE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(focused(), "Canvas/Pause_Panel/Resume");
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    EXPECT_EQ(focused(), "Canvas/Pause_Panel/Settings");
    key(SDLK_RETURN);
    EXPECT_EQ(focused(), "Canvas/SettingsPanel/Music");
    // Escape closes the settings first, then goes on with the level.
    key(SDLK_ESCAPE);
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(focused(), "Canvas/Pause_Panel/Settings");
    key(SDLK_UP);
    key(SDLK_UP);
    key(SDLK_UP);
    EXPECT_EQ(focused(), "Canvas/Pause_Panel/Resume");
    key(SDLK_RETURN);
    EXPECT_FALSE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    EXPECT_EQ(focused(), "(none)");
}

TEST_F(InterfaceFocusTest, TheFocusedControlWearsAGoldRimJustOutsideIt) {
    openMenu();
    RectF play;
    ASSERT_TRUE(shot.screen.interface().rectOf(at("Canvas/MainPanel/Play"), play));
    const auto gold = [](SDL_Color c) { return c.r == 0xE8 && c.g == 0xB2 && c.b == 0x3A; };
    const int x = static_cast<int>(play.x + play.w / 2);
    EXPECT_TRUE(gold(shot.pixel(x, static_cast<int>(play.y) - 2)));
    key(SDLK_DOWN);
    EXPECT_FALSE(gold(shot.pixel(x, static_cast<int>(play.y) - 2)));
}

TEST_F(InterfaceFocusTest, APressOfThePointerTakesTheFocusWithIt) {
    openMenu();
    RectF more;
    ASSERT_TRUE(shot.screen.interface().rectOf(at("Canvas/MainPanel/MoreGames"), more));
    shot.screen.pointerDown(engine, more.center());
    shot.screen.pointerUp();
    EXPECT_EQ(focused(), "Canvas/MainPanel/MoreGames");
}

TEST_F(InterfaceFocusTest, LeftThenEnterConsents) { answerConsentFormWithKeys(SDLK_LEFT, true); }
TEST_F(InterfaceFocusTest, RightThenEnterDoesNotConsent) { answerConsentFormWithKeys(SDLK_RIGHT, false); }

TEST_F(InterfaceFocusTest, ALoadingBarIsNoControl) {
    openMenu();
    click("Canvas/MainPanel/Play");
    frames(1);
    shot.draw(engine);
    ASSERT_TRUE(active("Canvas/loadingToModes"));
    EXPECT_EQ(focused(), "(none)");
    RectF bar;
    ASSERT_TRUE(shot.screen.interface().rectOf(at("Canvas/loadingToModes/Bar"), bar));
    const float before = at("Canvas/loadingToModes/Bar").getComponent<Slider>()->value();
    shot.screen.pointerDown(engine, {bar.x + bar.w * 0.9f, bar.center().y});
    shot.screen.pointerUp();
    EXPECT_FLOAT_EQ(at("Canvas/loadingToModes/Bar").getComponent<Slider>()->value(), before);
}

}  // namespace
}  // namespace yt
