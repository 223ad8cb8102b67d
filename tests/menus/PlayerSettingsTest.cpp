/*
 * Checks how the player's settings pass between the game and the settings store: the defaults, the
 * refusal of bad values, the error lines, and how soon a change is seen. The tests mostly plant
 * raw values with prefs(), which skips the range rules, and read them with settings(), which
 * applies them; the last test goes the other way. Both work on the one engine, whose log is
 * captured so that error lines can be counted. SetUp must open the store before either is used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "menus/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "support/TempDir.h"

namespace yt {
namespace {

using S = PlayerSettings;

// The player's settings as stored, on a store of their own.
class PlayerSettingsTest : public ::testing::Test {
protected:
    // The order matters: the capture needs the engine's log to exist, and destruction runs
    // backwards, so the capture goes before the engine and the engine before the folder its store
    // is in.
    test::TempDir data;
    Engine engine;
    LogCapture log{engine.log()};

    void SetUp() override { SettingsStore::open(engine, data.path()); }
    PlayerSettings& settings() { return PlayerSettings::of(engine); }
    SettingsStore& prefs() { return SettingsStore::of(engine); }
    // Counts lines that hold the key, not occurrences of it. The captured lines add up over a
    // whole test, so a caller with several cases must compare against an earlier count.
    std::size_t errorsNaming(std::string_view key) const {
        std::size_t n = 0;
        for (const std::string& e : log.errors()) n += e.find(key) != std::string::npos;
        return n;
    }
};

// The empty error list matters too: a missing key is normal, not a bad value.
TEST_F(PlayerSettingsTest, WithNothingStoredTheVolumesAreFullTheGameIsInAWindowAndVsyncIsOn) {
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
    const S::Setting* setting;
    // The type held here chooses the setter, and so the kind of value that lands in the store.
    SettingsStore::Stored value;
    std::int32_t reads;
    bool reported;
};

// A bad value is replaced by the default, not moved to the nearest bound: music at -1 reads 100,
// not 0, and a height of 5000 reads 720.
TEST_F(PlayerSettingsTest, AValueOutOfRangeOrOfAnotherKindReadsAsTheDefaultWithOneErrorLine) {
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
        {"the world drawn at a quarter", &S::kSoftwareWorldScale, std::int64_t{25}, 25, false},
        {"the world drawn smaller", &S::kSoftwareWorldScale, std::int64_t{10}, 50, true},
        {"the world drawn larger than whole", &S::kSoftwareWorldScale, std::int64_t{150}, 50, true},
    };
    for (const Stored& c : cases) {
        SCOPED_TRACE(c.name);
        if (const auto* i = std::get_if<std::int64_t>(&c.value)) prefs().setInt(c.setting->key, static_cast<std::int32_t>(*i));
        else if (const auto* d = std::get_if<double>(&c.value)) prefs().setFloat(c.setting->key, static_cast<float>(*d));
        else prefs().setString(c.setting->key, std::get<std::string>(c.value));
        // Cases share keys: when music at -1 runs, the line for 250 is already in the log, so only
        // the difference counts.
        const std::size_t before = errorsNaming(c.setting->key);
        EXPECT_EQ(settings().get(*c.setting), c.reads);
        // The second read must give the same value without adding a second line.
        EXPECT_EQ(settings().get(*c.setting), c.reads);
        EXPECT_EQ(errorsNaming(c.setting->key) - before, c.reported ? 1u : 0u);
        prefs().deleteKey(c.setting->key);
    }
}

// The line break in the stored text must come out as a backslash and an n, or the text could start
// a log line of its own.
TEST_F(PlayerSettingsTest, TheErrorLineSaysWhatWasFoundAndWhatIsUsedAndATextCannotBreakIt) {
    prefs().setString(S::kVsync.key, "on\nSettings: forged");
    EXPECT_TRUE(settings().vsync());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0],
              "Settings: \"settings.vsync\" is the text \"on\\nSettings: forged\", not a whole number from 0 to 1: 1 is used");
}

// A text of a megabyte where a switch belongs: the line quotes a few hundred
// characters of it, once, however often the window reads it.
TEST_F(PlayerSettingsTest, AHugeTextIsQuotedInPartAndOnce) {
    prefs().setString(S::kVsync.key, std::string(1u << 20, 'x'));
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(settings().vsync());
    ASSERT_EQ(log.errors().size(), 1u);
    // The 200 quoted characters and about a hundred of fixed wording come to some 300.
    EXPECT_LT(log.errors()[0].size(), 400u);
    EXPECT_EQ(log.errors()[0], "Settings: \"settings.vsync\" is the text \"" + std::string(200, 'x') +
                                   "\"... (1048576 bytes), not a whole number from 0 to 1: 1 is used");
}

// What was read is kept only until the store changes, by whoever changes it.
TEST_F(PlayerSettingsTest, AChangeOfTheStoreIsSeenByTheNextRead) {
    // Reading before the first write gives the settings a value to keep, which the change to 40
    // must then displace.
    EXPECT_FLOAT_EQ(settings().musicVolume(), 1.0f);
    prefs().setInt(S::kMusicVolume.key, 40);
    EXPECT_FLOAT_EQ(settings().musicVolume(), 0.4f);
    prefs().deleteKey(S::kMusicVolume.key);
    EXPECT_FLOAT_EQ(settings().musicVolume(), 1.0f);
    settings().set(S::kMusicVolume, 60);
    EXPECT_FLOAT_EQ(settings().musicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(settings().effectsVolume(), 1.0f);
}

// 300 read five times gives one line, 400 gives a second, and storing 400 again adds none: two in
// all.
TEST_F(PlayerSettingsTest, ABadValueIsReportedAgainOnlyWhenItBecomesAnotherBadValue) {
    prefs().setInt(S::kMusicVolume.key, 300);
    for (int i = 0; i < 5; ++i) settings().musicVolume();
    prefs().setInt(S::kMusicVolume.key, 400);
    settings().musicVolume();
    prefs().setInt(S::kMusicVolume.key, 400);
    settings().musicVolume();
    EXPECT_EQ(errorsNaming(S::kMusicVolume.key), 2u);
}

// Unlike a bad value on reading, a written one goes to the nearest bound: a width of 20 is stored
// as 160, not as the default 1280. Reading through prefs() shows that the stored number itself was
// changed.
TEST_F(PlayerSettingsTest, AWriteIsBroughtIntoItsRange) {
    settings().set(S::kEffectsVolume, 130);
    EXPECT_EQ(prefs().getInt(S::kEffectsVolume.key), 100);
    settings().set(S::kWindowWidth, 20);
    EXPECT_EQ(prefs().getInt(S::kWindowWidth.key), 160);
    EXPECT_FLOAT_EQ(settings().effectsVolume(), 1.0f);
}

}  // namespace
}  // namespace yt
