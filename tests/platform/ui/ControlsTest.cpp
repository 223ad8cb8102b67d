/*
 * Tests the user interface components by calling them directly on objects in a live scene. Buttons
 * and sliders reach a recording component in two ways: through bindings, which look an operation
 * up by name, and through listeners added in code. Fades and counts are asked for their state at a
 * given moment, so the tests can sample a whole curve without running its frames. The last test
 * covers how colours are read from text and lists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/AudioSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/CountUp.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTypes.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// The target of the bindings: its operations add their name and argument to a list, so both the
// calls and their order can be compared.
struct Panel : Component {
    std::vector<std::string> calls;
    void Home() { calls.push_back("Home"); }
    void SelectLevel(int l) { calls.push_back("SelectLevel " + std::to_string(l)); }
    void SetVolume(float v) { calls.push_back("SetVolume " + std::to_string(v)); }
    // Bindings find operations by the names given here, so a method left out cannot be bound.
    static void describe(TypeBuilder<Panel>& t) {
        t.operation("Home", &Panel::Home).operation("SelectLevel", &Panel::SelectLevel).operation("SetVolume", &Panel::SetVolume);
    }
};

struct ControlsTest : ::testing::Test {
    Engine engine;
    Scene* scene = nullptr;
    Panel* panel = nullptr;
    void SetUp() override {
        // Runs before each test against one global registry, so registering the same types again
        // has to be accepted.
        registerUiTypes(TypeRegistry::global());
        TypeRegistry::global().add<Panel>("Panel");
        scene = &test::loadScene(engine, "S", [](Scene&) {});
        panel = &scene->createObject("Panel").addComponent<Panel>();
    }
};

TEST_F(ControlsTest, AClickRunsTheScenesBindingsThenTheRunTimeListeners) {
    Button& b = scene->createObject("Btn").addComponent<Button>();
    Binding home, level;
    // make returns an empty string on success and a message otherwise, and gives the binding
    // through its last argument.
    ASSERT_EQ(Binding::make(*panel, "Home", {}, home), "");
    ASSERT_EQ(Binding::make(*panel, "SelectLevel", 3, level), "");
    b.onClick = {home, level};
    int id = b.addListener([&] { panel->calls.push_back("listener"); });
    EXPECT_TRUE(b.click());
    EXPECT_THAT(panel->calls, ::testing::ElementsAre("Home", "SelectLevel 3", "listener"));

    b.removeListener(id);
    // Adds a fresh listener so that removeAllListeners has something to remove; the first one went
    // by its id.
    b.addListener([&] { panel->calls.push_back("other"); });
    b.removeAllListeners();  // the scene's bindings stay
    panel->calls.clear();
    b.click();
    EXPECT_THAT(panel->calls, ::testing::ElementsAre("Home", "SelectLevel 3"));
}

TEST_F(ControlsTest, AButtonThatIsNotInteractableOrNotActiveIgnoresClicks) {
    Button& b = scene->createObject("Btn").addComponent<Button>();
    b.addListener([&] { panel->calls.push_back("click"); });
    b.interactable = false;
    EXPECT_FALSE(b.click());
    // Each reason for refusing is undone before the next is set, so each one is shown to be enough
    // by itself.
    b.interactable = true;
    b.object().setActive(false);
    EXPECT_FALSE(b.click());
    b.object().setActive(true);
    b.setEnabled(false);
    EXPECT_FALSE(b.click());
    EXPECT_TRUE(panel->calls.empty());
}

TEST_F(ControlsTest, BindingsAreCheckedAgainstTheTargetsOperations) {
    Binding out;
    // Names and argument types are checked when the binding is made, so a mistake shows up before
    // any click.
    EXPECT_EQ(Binding::make(*panel, "Quit", {}, out), "Panel has no operation 'Quit'");
    EXPECT_EQ(Binding::make(*panel, "Home", 1, out), "Panel.Home takes no argument");
    EXPECT_EQ(Binding::make(*panel, "SelectLevel", "two", out), "Panel.SelectLevel takes an integer");
    EXPECT_EQ(Binding::make(*panel, "SetVolume", {}, out), "");  // gets the control's value
}

TEST_F(ControlsTest, ASliderClampsItsValueAndPassesItToBindingsWithoutAnArgument) {
    Slider& s = scene->createObject("Sound").addComponent<Slider>();
    Binding volume;
    ASSERT_EQ(Binding::make(*panel, "SetVolume", {}, volume), "");
    s.onValueChanged = {volume};
    std::vector<float> heard;
    s.addListener([&](float v) { heard.push_back(v); });
    s.setValue(0.25f);
    // 7 is clamped to 1, and the clamped value is what gets stored and passed on. That is why the
    // next call, with 1, counts as no change.
    s.setValue(7);
    s.setValue(1);  // unchanged: no notice
    // std::to_string prints a float with six decimals. 0.25 and 1 are exact in binary, so the list
    // of floats can be compared exactly too.
    EXPECT_THAT(panel->calls, ::testing::ElementsAre("SetVolume 0.250000", "SetVolume 1.000000"));
    EXPECT_THAT(heard, ::testing::ElementsAre(0.25f, 1.0f));
}

TEST_F(ControlsTest, OneShotSoundsPlayOnTopAndADisabledSourcePlaysNothing) {
    AudioSource& a = scene->createObject("Sfx").addComponent<AudioSource>();
    a.playOneShot({"Click"});
    a.playOneShot({"Click"});
    a.setEnabled(false);
    a.playOneShot({"Click"});
    EXPECT_EQ(a.oneShotCount(), 2);
    EXPECT_EQ(a.lastOneShot().name, "Click");
    auto started = AudioSystem::of(engine).takeStarted();
    // Two starts for three calls: the one made while the source was disabled is not kept for
    // later.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].sourcePath, "Sfx");
    EXPECT_TRUE(started[0].oneShot);
}

TEST_F(ControlsTest, AFadeRisesAndFallsOverItsDurationFromEachTimeItsObjectComesOn) {
    SceneObject& veil = scene->createObject("Veil");
    Fade& fade = veil.addComponent<Fade>();
    fade.duration = 1;
    engine.runFrames(30, 1.0 / 60.0);  // half a second before anything fades
    veil.setActive(false);
    veil.setActive(true);
    // The fade is measured from this activation on the game clock. The half second run before it
    // makes this moment differ from zero, so a fade counted from the engine's start would fail.
    const double on = engine.time().time();
    EXPECT_NEAR(fade.level(on), 0, 1e-6);
    // The level follows half a sine wave over the duration: sin(pi * 0.25) is 0.707, the middle is
    // 1, and the way down mirrors the way up.
    EXPECT_NEAR(fade.level(on + 0.25), 0.707, 0.01);
    EXPECT_NEAR(fade.level(on + 0.5), 1, 1e-6);
    EXPECT_NEAR(fade.level(on + 0.75), 0.707, 0.01);
    EXPECT_NEAR(fade.level(on + 1), 0, 1e-6);
    EXPECT_EQ(fade.level(on + 5), 0);  // staying on longer shows nothing more
    // On again later: the fade starts over.
    engine.runFrames(120, 1.0 / 60.0);
    veil.setActive(false);
    veil.setActive(true);
    EXPECT_NEAR(fade.level(engine.time().time() + 0.5), 1, 1e-6);
    fade.duration = 0;  // a fade of no time shows nothing, and divides by nothing
    EXPECT_EQ(fade.level(engine.time().time()), 0);
}

TEST_F(ControlsTest, ACountRisesToItsNumberOnTheRealClockAndLeavesOtherTextsAlone) {
    SceneObject& coins = scene->createObject("Coins");
    CountUp& count = coins.addComponent<CountUp>();
    count.duration = 2;
    engine.runFrames(30, 1.0 / 60.0);
    engine.time().setTimeScale(0);  // as at the win: game time stands still, the count goes on
    coins.setActive(false);
    coins.setActive(true);
    const double on = engine.time().realTime();
    // The count slows towards its end as 1 - (1 - x)^3, with x the share of the duration that has
    // passed. For 1000 over 2 s, 0.5 s gives x = 0.25 and 578.1, shown as 578. At 1.9 s it is
    // 999.875, shown as 999: the fraction is cut, so the full number does not appear early. Texts
    // that are not plain whole numbers come back unchanged.
    const struct {
        const char* text;
        double after;
        const char* shown;
    } cases[] = {
        {"1000", 0, "0"},        {"1000", 0.5, "578"},  {"1000", 1, "875"},  {"1000", 1.9, "999"},
        {"1000", 2, "1000"},     {"1000", 9, "1000"},   {"-40", 1, "-35"},   {"0", 1, "0"},
        {"Gift delivered!", 1, "Gift delivered!"},      {"12 coins", 1, "12 coins"}, {"", 1, ""},
        {"-", 1, "-"},           {"99999999999", 1, "99999999999"},  // longer than a count goes
    };
    for (const auto& c : cases) EXPECT_EQ(count.shown(c.text, on + c.after), c.shown) << c.text << " after " << c.after;
    // On again later: the count starts over; a count of no time shows the number.
    engine.runFrames(240, 1.0 / 60.0);
    coins.setActive(false);
    coins.setActive(true);
    // The four seconds run before this outlast the first count, so "0" can only come from a new
    // start at the reactivation.
    EXPECT_EQ(count.shown("1000", engine.time().realTime()), "0");
    count.duration = 0;
    EXPECT_EQ(count.shown("1000", engine.time().realTime()), "1000");
}

TEST(Color, ReadsHexAndListsAndRefusesEverythingElse) {
    Color c;
    EXPECT_EQ(FieldCodec<Color>::set(c, "#FF000080"), "");
    EXPECT_FLOAT_EQ(c.r, 1);
    // Alpha 80 in hex is 128 of 255, about 0.502, hence the tolerance.
    EXPECT_NEAR(c.a, 0.5, 0.01);
    EXPECT_EQ(FieldCodec<Color>::set(c, Value::List{0, 0.5, 1}), "");
    // The list leaves out alpha, which becomes FF; 0.5 becomes 80 in hex.
    EXPECT_EQ(c.toHex(), "#0080FFFF");
    EXPECT_NE(FieldCodec<Color>::set(c, "#GG0000"), "");
    EXPECT_NE(FieldCodec<Color>::set(c, Value::List{0, 2, 1}), "");
    // The refused values, a bad hex digit and a part above 1, left the earlier colour untouched.
    EXPECT_EQ(c.toHex(), "#0080FFFF");
}

}  // namespace
}  // namespace yt
