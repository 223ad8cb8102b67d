#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "app/desktop/SoundPlayer.h"
#include "app/desktop/WindowSettings.h"
#include "menus/PlayerSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using S = PlayerSettings;

// The player's settings carried out on a window of SDL's offscreen driver
// (no display needed) and on the sound player's volumes.
class WindowSettingsTest : public test::GamePlayTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // A window of its own, as an OpenGL window is to WindowSettings, but with no
    // context (a renderer on it would load and unload Mesa's EGL, whose
    // allocations the leak check could not name).
    SDL_Window* window = nullptr;
    SoundPlayer sound{test::contentFolder() / "sounds"};

    void SetUp() override {
        GamePlayTest::SetUp();
        window = SDL_CreateWindow("test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (window) SDL_DestroyWindow(window);
    }
    std::pair<int, int> size() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {w, h};
    }
};

TEST_F(WindowSettingsTest, TheWindowComesBackAtTheSizeTheLastRunLeftItAndAResizeIsKept) {
    PlayerSettings::of(engine).set(S::kWindowWidth, 900);
    PlayerSettings::of(engine).set(S::kWindowHeight, 600);
    WindowSettings settings(window, nullptr);
    settings.restoreSize(engine);
    EXPECT_EQ(size(), std::make_pair(900, 600));
    settings.resized(engine, 1000, 700);
    EXPECT_EQ(prefs().getInt(S::kWindowWidth.key), 1000);
    EXPECT_EQ(prefs().getInt(S::kWindowHeight.key), 700);
}

// Without an OpenGL context the driver refuses vsync: the settings panel's
// control says what is in force, not what was asked for.
TEST_F(WindowSettingsTest, TheVsyncControlShowsWhatIsInForceWhenTheDriverRefusesTheChange) {
    engine.scenes().load("MainMenu");
    frames(1);
    ASSERT_TRUE(at("Canvas/MainPanel/Settings").getComponent<Button>()->click());
    frames(1);
    const Text& label = *at("Canvas/SettingsPanel/Vsync").getComponent<Text>();
    EXPECT_EQ(label.text, "Vsync: on") << "before a window has tried, the setting";
    WindowSettings settings(window, nullptr);
    settings.apply(engine, sound);
    frames(1);
    EXPECT_EQ(PlayerSettings::of(engine).vsyncInForce(), false);
    EXPECT_EQ(label.text, "Vsync: off (refused)");
    ASSERT_TRUE(at("Canvas/SettingsPanel/Vsync").getComponent<Button>()->click());
    EXPECT_EQ(label.text, "Vsync: off") << "asked for off, which the window has yet to try";
    settings.apply(engine, sound);
    frames(1);
    EXPECT_EQ(label.text, "Vsync: off");
}

TEST_F(WindowSettingsTest, ASavedSizeOutOfRangeOpensTheWindowAtItsDefault) {
    prefs().setInt(S::kWindowWidth.key, 20000);
    WindowSettings settings(window, nullptr);
    SDL_SetWindowSize(window, 400, 400);
    settings.restoreSize(engine);
    EXPECT_EQ(size(), std::make_pair(1280, 720));
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(WindowSettingsTest, TheVolumesReachTheSoundPlayerAndFullScreenTheWindowWhenTheyChange) {
    WindowSettings settings(window, nullptr);
    settings.apply(engine, sound);
    EXPECT_FLOAT_EQ(sound.musicVolume(), 1);
    EXPECT_FLOAT_EQ(sound.effectsVolume(), 1);
    EXPECT_EQ(settings.fullscreen(), false);
    EXPECT_EQ(settings.vsync(), true);

    PlayerSettings::of(engine).set(S::kMusicVolume, 35);
    PlayerSettings::of(engine).set(S::kEffectsVolume, 0);
    PlayerSettings::of(engine).set(S::kFullscreen, 1);
    PlayerSettings::of(engine).set(S::kVsync, 0);
    settings.apply(engine, sound);
    EXPECT_FLOAT_EQ(sound.musicVolume(), 0.35f);
    EXPECT_FLOAT_EQ(sound.effectsVolume(), 0);
    EXPECT_EQ(settings.fullscreen(), true);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(settings.vsync(), false);
    // With no OpenGL context here, vsync cannot be switched: said once for each change.
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_THAT(log.errors()[0], ::testing::StartsWith("Settings: cannot switch vsync on: "));
    EXPECT_THAT(log.errors()[1], ::testing::StartsWith("Settings: cannot switch vsync off: "));
    // Full screen, the window's size is the screen's: not one to keep.
    settings.resized(engine, 3000, 2000);
    EXPECT_FALSE(prefs().hasKey(S::kWindowWidth.key));

    PlayerSettings::of(engine).set(S::kFullscreen, 0);
    settings.apply(engine, sound);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

}  // namespace
}  // namespace yt
