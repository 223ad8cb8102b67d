/*
 * Drives the settings panel as a player would: a test opens the main menu or boards a level,
 * presses buttons by their path in the scene, moves sliders, then compares the labels with what
 * the preference store holds. The helpers look a control up afresh on each call, so the same ones
 * serve both scenes as long as the panel sits at Canvas/SettingsPanel. Where a test checks what
 * the panel shows for a stored value, that value is written before the scene loads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/SFXmanager.h"
#include "menus/PlayerSettings.h"
#include "menus/SettingsPanel.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using ::testing::HasSubstr;
using S = PlayerSettings;

// The settings panel of the content's main menu and gameplay scene (the
// settings as stored are tested in tests/menus/PlayerSettingsTest.cpp).
class SettingsPanelTest : public test::GamePlayTest {
protected:
    PlayerSettings& settings() { return PlayerSettings::of(engine); }
    void press(const std::string& path) {
        // A failed ASSERT returns from this helper alone and the test body runs on, so the message
        // names the path to tell one press from another.
        ASSERT_TRUE(at(path).getComponent<Button>()->click()) << path << " cannot be pressed";
    }
    Slider& slider(const char* name) { return *at(std::string("Canvas/SettingsPanel/") + name).getComponent<Slider>(); }
    std::string text(const char* name) { return at(std::string("Canvas/SettingsPanel/") + name).getComponent<Text>()->text; }
    // Counts log lines, not occurrences: a line that names the key twice adds one.
    std::size_t errorsNaming(std::string_view key) const {
        std::size_t n = 0;
        for (const std::string& e : log.errors()) n += e.find(key) != std::string::npos;
        return n;
    }
    void openMenu() {
        engine.scenes().load("MainMenu");
        frames(1);
    }
};

TEST_F(SettingsPanelTest, TheMainPanelOpensThePanelWhoseControlsWriteEachChangeAtOnce) {
    // Stored before the menu loads, so 30 on the slider can only come from the store. This test
    // writes nothing for the two switches, whose first labels below are what the panel shows
    // without a choice by the player.
    prefs().setInt(S::kMusicVolume.key, 30);
    openMenu();
    EXPECT_FALSE(active("Canvas/SettingsPanel"));
    press("Canvas/MainPanel/Settings");
    ASSERT_TRUE(active("Canvas/SettingsPanel"));
    EXPECT_FLOAT_EQ(slider("Music").value(), 30);
    EXPECT_EQ(text("MusicValue"), "30 %");
    EXPECT_EQ(text("Fullscreen"), "Full screen: off");
    EXPECT_EQ(text("Vsync"), "Vsync: on");

    slider("Music").setValue(55.4f);  // as a drag leaves it: the slider keeps whole numbers
    EXPECT_EQ(prefs().getInt(S::kMusicVolume.key), 55);
    EXPECT_EQ(text("MusicValue"), "55 %");
    slider("Effects").setValue(0);
    EXPECT_EQ(prefs().getInt(S::kEffectsVolume.key), 0);
    press("Canvas/SettingsPanel/Fullscreen");
    EXPECT_EQ(prefs().getInt(S::kFullscreen.key), 1);
    EXPECT_EQ(text("Fullscreen"), "Full screen: on");
    // Vsync starts on, so a single press has to store 0, where the same press on the full screen
    // switch stored 1.
    press("Canvas/SettingsPanel/Vsync");
    EXPECT_EQ(prefs().getInt(S::kVsync.key), 0);
    EXPECT_EQ(text("Vsync"), "Vsync: off");
    // The music switch of the main panel keeps its key to itself.
    EXPECT_FALSE(prefs().hasKey(keys::sound));

    press("Canvas/SettingsPanel/Back");
    EXPECT_FALSE(active("Canvas/SettingsPanel"));
    EXPECT_TRUE(active("Canvas/MainPanel"));
}

TEST_F(SettingsPanelTest, ABadStoredVolumeShowsAsTheDefaultAndIsNotWrittenBackUntilMoved) {
    prefs().setInt(S::kEffectsVolume.key, 999);
    openMenu();
    press("Canvas/MainPanel/Settings");
    // 999 lies outside the slider's range. The panel shows 100 in its place, yet the store must
    // still hold 999 afterwards: showing a value must not count as changing it.
    EXPECT_FLOAT_EQ(slider("Effects").value(), 100);
    EXPECT_EQ(text("EffectsValue"), "100 %");
    EXPECT_EQ(prefs().getInt(S::kEffectsVolume.key), 999);
    EXPECT_EQ(errorsNaming(S::kEffectsVolume.key), 1u);
}

TEST_F(SettingsPanelTest, ThePausePanelOpensItOverItselfAndBackLeavesTheLevelPaused) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    press("Canvas/TopBar/PauseBtn");
    ASSERT_TRUE(active("Canvas/Pause_Panel"));
    // Taken after the pause button's own click. The two added below are the presses of Settings
    // and Back; moving the slider in between adds none.
    const int clicks = SFXmanager::SFXinstance()->Audio->oneShotCount();
    press("Canvas/Pause_Panel/Settings");
    EXPECT_TRUE(active("Canvas/SettingsPanel"));
    // The component sits on the object "Settings", apart from the visible Canvas/SettingsPanel.
    // openIn gives it while the panel is open and null once it is closed.
    EXPECT_EQ(SettingsPanel::openIn(engine), at("Settings").getComponent<SettingsPanel>());
    slider("Effects").setValue(20);
    EXPECT_EQ(prefs().getInt(S::kEffectsVolume.key), 20);
    press("Canvas/SettingsPanel/Back");
    EXPECT_EQ(SettingsPanel::openIn(engine), nullptr);
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
    // A time scale of 0 is the pause itself: closing the panel must not start the clock again.
    EXPECT_EQ(engine.time().timeScale(), 0.0);
    // Opening and closing click, as every other control does.
    EXPECT_EQ(SFXmanager::SFXinstance()->Audio->oneShotCount(), clicks + 2);
}

TEST_F(SettingsPanelTest, TheMenusPanelAndTheLevelsLookAndSayTheSameInTheWordsOfThePlayer) {
    // Each scene carries its own copy of the panel; a player sees them as one.
    std::vector<std::string> seen;
    for (const char* scene : {"MainMenu", "GamePlay"}) {
        engine.scenes().load(scene);
        frames(1);
        std::string all;
        // The separator keeps the labels apart, so that "ab" and "c" do not compare equal to "a"
        // and "bc".
        for (const char* name : {"Title", "MusicLabel", "EffectsLabel", "MusicNote"}) all += text(name) + "|";
        const Color box = at("Canvas/SettingsPanel/Controls").getComponent<Image>()->color;
        all += std::to_string(box.r) + "," + std::to_string(box.g) + "," + std::to_string(box.b) + "," + std::to_string(box.a);
        EXPECT_THAT(text("MusicNote"), HasSubstr("main menu")) << scene;  // the menu, as the player calls it
        seen.push_back(all);
    }
    EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(SettingsPanelTest, AnOpenPanelFollowsAChangeMadeElsewhere) {
    openMenu();
    press("Canvas/MainPanel/Settings");
    // Goes through PlayerSettings and not the panel's button, so the label can change only if the
    // panel picks the value up by itself within the next frame.
    settings().set(S::kFullscreen, 1);  // F11 in the window
    frames(1);
    EXPECT_EQ(text("Fullscreen"), "Full screen: on");
}

}  // namespace
}  // namespace yt
