#include <gtest/gtest.h>

#include "app/desktop/GameScreen.h"
#include "app/desktop/KeyboardInput.h"
#include "platform/ui/Button.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

// The keys a person presses in the window, reaching the scenes as the
// on-screen controls do.
class KeyboardInputTest : public test::GamePlayTest {
protected:
    KeyboardInput keys;
    GameScreen screen;
    void escape() { keys.keyDown(engine, screen, SDLK_ESCAPE); }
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

TEST_F(KeyboardInputTest, InALevelEscapePausesAndResumes) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    escape();
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(engine.time().timeScale(), 0.0);
    escape();
    EXPECT_FALSE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(engine.time().timeScale(), 1.0);
}

}  // namespace
}  // namespace yt
