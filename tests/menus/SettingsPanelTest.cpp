/*
 * Checks the settings first through the store alone and then through the panel that shows them, in
 * the main menu and in a paused level. A moved slider or a pressed button goes through the panel
 * into the settings and at once into the store, while the panel's texts follow the settings. Tests
 * therefore compare up to three places: the control, its text and the raw stored number. The panel
 * also follows a change made without it, which it shows within a frame.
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

// The player's settings as stored, and the settings panel of the content's
// main menu and gameplay scene.
class SettingsPanelTest : public test::GamePlayTest {
protected:
    PlayerSettings& settings() { return PlayerSettings::of(engine); }
    void press(const std::string& path) {
        // The assertion ends only this helper: after a failed press the test itself goes on, so
        // the checks that follow may fail too.
        ASSERT_TRUE(at(path).getComponent<Button>()->click()) << path << " cannot be pressed";
    }
    Slider& slider(const char* name) { return *at(std::string("Canvas/SettingsPanel/") + name).getComponent<Slider>(); }
    std::string text(const char* name) { return at(std::string("Canvas/SettingsPanel/") + name).getComponent<Text>()->text; }
    std::size_t errorsNaming(std::string_view key) const {
        std::size_t n = 0;
        for (const std::string& e : log.errors()) n += e.find(key) != std::string::npos;
        return n;
    }
    void openMenu() {
        // The load is followed by one frame before the test looks up a control.
        engine.scenes().load("MainMenu");
        frames(1);
    }
};

TEST_F(SettingsPanelTest, WithNothingStoredTheVolumesAreFullTheGameIsInAWindowAndVsyncIsOn) {
    EXPECT_EQ(settings().get(S::kMusicVolume), 100);
    EXPECT_EQ(settings().get(S::kEffectsVolume), 100);
    EXPECT_FALSE(settings().fullscreen());
    EXPECT_TRUE(settings().vsync());
    EXPECT_EQ(settings().get(S::kWindowWidth), 1280);
    EXPECT_EQ(settings().get(S::kWindowHeight), 720);
    EXPECT_TRUE(log.errors().empty());
}

// A value the game would not write reads as the default, with one error line.
struct Stored {
    const char* name;
    // One of the settings declared by PlayerSettings; the pointer gives the loop both the key to
    // store under and the setting to read.
    const S::Setting* setting;
    SettingsStore::Stored value;
    std::int32_t reads;
    // True where the first read has to log the value; a boundary such as 0 or 160 is valid and
    // logs nothing.
    bool reported;
};

TEST_F(SettingsPanelTest, AValueOutOfRangeOrOfAnotherKindReadsAsTheDefaultWithOneErrorLine) {
    const std::vector<Stored> cases = {
        {"music at 40", &S::kMusicVolume, std::int64_t{40}, 40, false},
        {"music at 0", &S::kMusicVolume, std::int64_t{0}, 0, false},
        {"music above 100", &S::kMusicVolume, std::int64_t{250}, 100, true},
        {"music below 0", &S::kMusicVolume, std::int64_t{-1}, 100, true},
        {"effects as a text", &S::kEffectsVolume, std::string("loud"), 100, true},
        {"effects as a fraction", &S::kEffectsVolume, 0.5, 100, true},
        {"full screen at 1", &S::kFullscreen, std::int64_t{1}, 1, false},
        {"full screen at 2", &S::kFullscreen, std::int64_t{2}, 0, true},
        {"the smallest window", &S::kWindowWidth, std::int64_t{160}, 160, false},
        {"a window too narrow", &S::kWindowWidth, std::int64_t{100}, 1280, true},
        {"a window too tall", &S::kWindowHeight, std::int64_t{5000}, 720, true},
    };
    for (const Stored& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind held by the variant picks the store call, so a text or a fraction really lies
        // under a key that is read as a whole number.
        if (const auto* i = std::get_if<std::int64_t>(&c.value)) prefs().setInt(c.setting->key, static_cast<std::int32_t>(*i));
        else if (const auto* d = std::get_if<double>(&c.value)) prefs().setFloat(c.setting->key, static_cast<float>(*d));
        else prefs().setString(c.setting->key, std::get<std::string>(c.value));
        const std::size_t before = errorsNaming(c.setting->key);
        EXPECT_EQ(settings().get(*c.setting), c.reads);
        EXPECT_EQ(settings().get(*c.setting), c.reads);
        EXPECT_EQ(errorsNaming(c.setting->key) - before, c.reported ? 1u : 0u);
        // Removes the value so that no case leaves its own behind for the next one on the same
        // key.
        prefs().deleteKey(c.setting->key);
    }
}

TEST_F(SettingsPanelTest, TheErrorLineSaysWhatWasFoundAndWhatIsUsedAndATextCannotBreakIt) {
    // The line feed must come out as a backslash and an n, so the stored text cannot begin a log
    // line of its own.
    prefs().setString(S::kVsync.key, "on\nSettings: forged");
    EXPECT_TRUE(settings().vsync());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0],
              "Settings: \"settings.vsync\" is the text \"on\\nSettings: forged\", not a whole number from 0 to 1: 1 is used");
}

TEST_F(SettingsPanelTest, ABadValueIsReportedAgainOnlyWhenItBecomesAnotherBadValue) {
    prefs().setInt(S::kMusicVolume.key, 300);
    for (int i = 0; i < 5; ++i) settings().musicVolume();
    prefs().setInt(S::kMusicVolume.key, 400);
    settings().musicVolume();
    prefs().setInt(S::kMusicVolume.key, 400);
    settings().musicVolume();
    EXPECT_EQ(errorsNaming(S::kMusicVolume.key), 2u);
}

TEST_F(SettingsPanelTest, AWriteIsBroughtIntoItsRange) {
    settings().set(S::kEffectsVolume, 130);
    EXPECT_EQ(prefs().getInt(S::kEffectsVolume.key), 100);
    // 20 is raised to the lower bound 160, not replaced by the default 1280 as a read would do.
    settings().set(S::kWindowWidth, 20);
    EXPECT_EQ(prefs().getInt(S::kWindowWidth.key), 160);
    EXPECT_FLOAT_EQ(settings().effectsVolume(), 1.0f);
}

TEST_F(SettingsPanelTest, TheMainPanelOpensThePanelWhoseControlsWriteEachChangeAtOnce) {
    // Stored before the menu is loaded and different from the default 100, so the slider can show
    // 30 only by reading it.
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
    // Zero is a value like the others and must be stored as 0, not taken as nothing set.
    slider("Effects").setValue(0);
    EXPECT_EQ(prefs().getInt(S::kEffectsVolume.key), 0);
    press("Canvas/SettingsPanel/Fullscreen");
    EXPECT_EQ(prefs().getInt(S::kFullscreen.key), 1);
    EXPECT_EQ(text("Fullscreen"), "Full screen: on");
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
    EXPECT_FLOAT_EQ(slider("Effects").value(), 100);
    EXPECT_EQ(text("EffectsValue"), "100 %");
    // The slider stands at 100 without the player having moved it, so the stored 999 must stay.
    EXPECT_EQ(prefs().getInt(S::kEffectsVolume.key), 999);
    EXPECT_EQ(errorsNaming(S::kEffectsVolume.key), 1u);
}

TEST_F(SettingsPanelTest, ThePausePanelOpensItOverItselfAndBackLeavesTheLevelPaused) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    press("Canvas/TopBar/PauseBtn");
    ASSERT_TRUE(active("Canvas/Pause_Panel"));
    // Taken after the pause press, so that the count leaves out that button's own click.
    const int clicks = SFXmanager::SFXinstance()->Audio->oneShotCount();
    press("Canvas/Pause_Panel/Settings");
    EXPECT_TRUE(active("Canvas/SettingsPanel"));
    // The component sits on the object named Settings, apart from the Canvas/SettingsPanel object
    // that is shown and hidden.
    EXPECT_EQ(SettingsPanel::openIn(engine), at("Settings").getComponent<SettingsPanel>());
    // Moving a slider makes no click: the two counted below come from Settings and Back alone.
    slider("Effects").setValue(20);
    EXPECT_EQ(prefs().getInt(S::kEffectsVolume.key), 20);
    press("Canvas/SettingsPanel/Back");
    EXPECT_EQ(SettingsPanel::openIn(engine), nullptr);
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
    // The level was paused before the panel opened, so closing it must not start the clock.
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
        // The panel stays closed here; its texts are compared as the scene holds them.
        for (const char* name : {"Title", "MusicLabel", "EffectsLabel", "MusicNote"}) all += text(name) + "|";
        const Color box = at("Canvas/SettingsPanel/Controls").getComponent<Image>()->color;
        // The colour is compared as text with six decimals, as std::to_string prints a float.
        all += std::to_string(box.r) + "," + std::to_string(box.g) + "," + std::to_string(box.b) + "," + std::to_string(box.a);
        EXPECT_THAT(text("MusicNote"), HasSubstr("main menu")) << scene;  // the menu, as the player calls it
        seen.push_back(all);
    }
    EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(SettingsPanelTest, AnOpenPanelFollowsAChangeMadeElsewhere) {
    openMenu();
    press("Canvas/MainPanel/Settings");
    // Written without touching the panel's controls; the text has one frame to catch up.
    settings().set(S::kFullscreen, 1);  // F11 in the window
    frames(1);
    EXPECT_EQ(text("Fullscreen"), "Full screen: on");
}

}  // namespace
}  // namespace yt
