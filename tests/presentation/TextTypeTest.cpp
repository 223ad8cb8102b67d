/*
 * Checks a typewriter that writes a text one character at a time behind a cursor, and the UTF-16
 * conversions beside it. The fixture's build() makes the scene and run() then steps whole frames,
 * appending to shown whenever the element's text changes. Tests compare that history, or the text
 * at a chosen moment, with the delay and the wait between characters. Calls to run() add up, so a
 * second call goes on from where the first ended.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/level/GameManager.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Text.h"
#include "presentation/TextType.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// A text element with a typewriter, and a level controller whose close control
// the typewriter reveals at its end.
class TextTypeTest : public ::testing::Test {
protected:
    Engine engine;
    // Built from the engine's log, so it has to be declared after engine.
    LogCapture log{engine.log()};
    Text* element = nullptr;
    TextType* typer = nullptr;
    SceneObject* close = nullptr;
    std::vector<std::string> shown;  // every distinct text, in order

    void build(const std::string& text, const std::string& cursor, bool cursorBeforeDelay, float delay = 0.5f,
               float between = 0.1f, bool withController = true) {
        test::loadScene(engine, "Typing", [&](Scene& s) {
            if (withController) {
                SceneObject& level = s.createObject("Level");
                // The level stays inactive while its controller is added, disabled and given
                // GoObjective, so it comes on only once fully set up.
                level.setActive(false);
                auto& gm = level.addComponent<GameManager>();
                gm.setEnabled(false);  // its level setup is not under test
                close = &s.createObject("GoObjective");
                close->setActive(false);
                gm.GoObjective = close;
                level.setActive(true);
            }
            SceneObject& o = s.createObject("Objective");
            element = &o.addComponent<Text>();
            element->text = text;
            typer = &o.addComponent<TextType>();
            typer->leadingChar = cursor;
            typer->leadingCharBeforeDelay = cursorBeforeDelay;
            typer->delayBeforeStart = delay;
            typer->timeBtwChars = between;
        });
    }
    // Runs `seconds` of frames, writing down each new text.
    void run(double seconds) {
        // Measured on the real clock, which goes on when the time scale is 0; on the scaled clock
        // the loop would never end in the stopped-clock test.
        const double until = engine.time().realTime() + seconds;
        while (!Time::reached(engine.time().realTime(), until)) {
            engine.runFrame(test::kFrame);
            // Compares with the last entry only, so frames without a change add nothing, but a
            // text that comes back after another is written down again.
            if (shown.empty() || shown.back() != element->text) shown.push_back(element->text);
        }
    }
};

TEST_F(TextTypeTest, TypesBehindACursorThenDropsItAndRevealsTheCloseControl) {
    build("Hi", "_", false);
    // Still inside the 0.5 s delay: the element is already blank and the full text is held in
    // writer.
    run(0.45);
    EXPECT_EQ(element->text, "");
    EXPECT_EQ(typer->writer, "Hi");
    run(1);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "H_", "Hi_", "Hi"}));
    EXPECT_TRUE(close->activeSelf());
}

TEST_F(TextTypeTest, TheCloseControlShowsOnlyAfterTheLastCharacter) {
    build("Hi", "_", false);
    // With a 0.5 s delay and 0.1 s a character, "H_" comes at about 0.5 s, "Hi_" at 0.6 s and the
    // end at 0.7 s; 0.65 s falls in the last wait.
    run(0.65);  // "Hi_" is showing, the last wait still runs
    EXPECT_EQ(element->text, "Hi_");
    EXPECT_FALSE(close->activeSelf());
    run(0.1);
    EXPECT_TRUE(close->activeSelf());
}

TEST_F(TextTypeTest, ACursorShownDuringTheDelayIsReplacedByTheFirstCharacter) {
    build("ab", "<>", true);
    run(0.3);
    EXPECT_EQ(element->text, "<>");
    run(1);
    // The cursor is two characters long, so removing it at the end has to cut its whole length,
    // not one character.
    EXPECT_EQ(shown, (std::vector<std::string>{"<>", "a<>", "ab<>", "ab"}));
}

TEST_F(TextTypeTest, WithoutACursorTheTextIsTypedAndTheCloseControlStaysHidden) {
    // With no delay the first frame already shows "G", so the history has no blank entry before
    // it.
    build("Go", "", false, 0, 0.1f);
    run(1);
    EXPECT_EQ(shown, (std::vector<std::string>{"G", "Go"}));
    EXPECT_FALSE(close->activeSelf());
}

TEST_F(TextTypeTest, AnEmptyTextShowsTheCursorDuringThePauseThenRemovesIt) {
    build("", "|", true, 0.5f);
    run(0.3);
    EXPECT_EQ(element->text, "|");
    EXPECT_FALSE(close->activeSelf());
    run(0.5);
    EXPECT_EQ(element->text, "");
    EXPECT_TRUE(close->activeSelf());
}

TEST_F(TextTypeTest, AnEmptyTextWithTheCursorHiddenDuringThePauseHasNothingToCut) {
    build("", "|", false, 0.2f);
    run(1);
    EXPECT_EQ(element->text, "");
    EXPECT_TRUE(close->activeSelf());
    // Here the cursor was never put on the element, so cutting its length from an empty text must
    // not raise an error.
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(TextTypeTest, LengthsCountUtf16CodeUnits) {
    // "é" is one unit, the Father Christmas emoji two; the cursor "…" one.
    build("é\xF0\x9F\x8E\x85", "\xE2\x80\xA6", false, 0, 0.1f);
    run(1);
    // After two units only the first half of the emoji's surrogate pair is typed, which UTF-8
    // cannot hold, so it shows as U+FFFD (EF BF BD) for one step until the second half completes
    // it.
    EXPECT_EQ(shown, (std::vector<std::string>{"é…", "é\xEF\xBF\xBD…", "é\xF0\x9F\x8E\x85…", "é\xF0\x9F\x8E\x85"}));
}

TEST_F(TextTypeTest, AStoppedClockHoldsTheTyping) {
    build("Hello", "_", false, 0, 0.1f);
    run(0.15);
    const std::string at = element->text;
    engine.time().setTimeScale(0);
    // Two seconds would be ample for five characters at 0.1 s each, so an unchanged text shows
    // that the waits follow the scaled clock.
    run(2);
    EXPECT_EQ(element->text, at);
    engine.time().setTimeScale(1);
    run(1);
    EXPECT_EQ(element->text, "Hello");
}

TEST_F(TextTypeTest, OutsideTheGameplaySceneTheEndRevealsNothingAndDoesNotFail) {
    build("ok", "_", false, 0, 0.05f, /*withController=*/false);
    run(1);
    EXPECT_EQ(element->text, "ok");
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(TextTypeTest, WithoutATextElementNothingIsTyped) {
    // Bypasses build(), so element stays null and run(), which reads it, cannot be used here.
    test::loadScene(engine, "Bare", [&](Scene& s) { typer = &s.createObject("Objective").addComponent<TextType>(); });
    engine.runFrames(30, test::kFrame);
    EXPECT_EQ(typer->_text.get(), nullptr);
    // No typing sequence may be left running when there is no element to write to.
    EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST(Utf16, RoundTripsTextAndReplacesWhatIsNotText) {
    const std::string mixed = "a\xC3\xA9\xE2\x98\x83\xF0\x9F\x8E\x84";  // a, é, snowman, Christmas tree
    // One unit each for a, é and the snowman, two for the tree, which lies above U+FFFF.
    EXPECT_EQ(toUtf16(mixed).size(), 5u);
    EXPECT_EQ(toUtf8(toUtf16(mixed)), mixed);
    // The literal is split because "\xFFa" would be read as a single hex escape.
    EXPECT_EQ(toUtf16("\xFF" "a"), (std::u16string{u'\uFFFD', u'a'}));
    EXPECT_EQ(toUtf16("\xC0\xAF"), (std::u16string{u'\uFFFD', u'\uFFFD'}));  // overlong "/"
    // A high surrogate with nothing after it becomes U+FFFD, three bytes in UTF-8.
    EXPECT_EQ(toUtf8(std::u16string{u'x', char16_t(0xD83C)}), "x\xEF\xBF\xBD");
}

}  // namespace
}  // namespace yt
