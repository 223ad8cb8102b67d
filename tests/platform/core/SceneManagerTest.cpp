#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using test::addRecorder;
using test::kFrame;
using test::loadScene;
using ::testing::ElementsAre;

struct SceneManagerTest : ::testing::Test {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    std::vector<std::string> loaded;
    void SetUp() override {
        engine.scenes().registerScene("Menu", [this](Scene& s, std::string&) {
            addRecorder(s.createObject("MenuRoot"), journal, "menu");
            return true;
        });
        engine.scenes().registerScene("Game", [this](Scene& s, std::string&) {
            addRecorder(s.createObject("GameRoot"), journal, "game");
            return true;
        });
        engine.scenes().registerScene("Broken", [](Scene& s, std::string& error) {
            // An object is created before the failure, so a test can check that a half-built scene
            // does not leak into the running one.
            s.createObject("Half");
            error = "bad content";
            return false;
        });
        engine.scenes().sceneLoaded.connect([this](Scene& s) { loaded.push_back(s.name()); });
        engine.scenes().load("Menu");
        // This frame uses up the start of the menu recorder, so later journals show just its
        // updates.
        engine.runFrame(kFrame);
        journal.clear();
        loaded.clear();
    }
};

TEST_F(SceneManagerTest, ABackgroundLoadFinishesOnALaterFrameWithTheNotification) {
    engine.scenes().setBackgroundLoadTime(0.1);
    // At 60 frames a second, 0.1 s is six frames: the one below and the five after it.
    auto op = engine.scenes().loadAsync("Game");
    engine.runFrame(kFrame);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
    EXPECT_GT(op->progress, 0.0f);
    engine.runFrames(5, kFrame);  // 0.1 s after the request
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    EXPECT_THAT(loaded, ElementsAre("Game"));
    // Six updates come before the teardown, so Menu runs through the sixth frame and is replaced
    // at its end. The old scene is fully destroyed before the new one is created.
    EXPECT_THAT(journal, ElementsAre("menu.update", "menu.update", "menu.update", "menu.update", "menu.update",
                                     "menu.update", "menu.disable", "menu.destroy", "game.awake", "game.enable"));
}

TEST_F(SceneManagerTest, EvenWithNoBackgroundTimeALoadNeverFinishesOnTheFrameItWasAskedOn) {
    engine.scenes().setBackgroundLoadTime(0);
    auto op = engine.scenes().loadAsync("Game");
    EXPECT_FALSE(op->isDone);
    engine.runFrame(kFrame);
    EXPECT_TRUE(op->isDone);
}

TEST_F(SceneManagerTest, ALoadAskedForDuringAFrameReplacesTheSceneAtItsEnd) {
    struct Loader : Component {
        // The load is asked for by a component of the scene being replaced, so it has to wait
        // until no hook of that scene is running.
        void update() override { engine().scenes().load("Game"); }
    };
    engine.scenes().activeScene()->createObject("L").addComponent<Loader>();
    engine.runFrame(kFrame);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    EXPECT_THAT(loaded, ElementsAre("Game"));
}

TEST_F(SceneManagerTest, ObjectsMarkedToSurviveKeepRunningAcrossLoads) {
    SceneObject& keeper = engine.scenes().activeScene()->createObject("Keeper");
    addRecorder(keeper, journal, "keeper");
    keeper.markSurviveLoads();
    // The keeper runs its start in this frame, which is why no keeper.start appears after the
    // load.
    engine.runFrame(kFrame);
    journal.clear();
    // Outside a frame a load takes effect at once, so the teardown and creation entries come
    // before those of the next frame.
    engine.scenes().load("Game");
    engine.runFrame(kFrame);
    EXPECT_THAT(journal, ElementsAre("menu.disable", "menu.destroy", "game.awake", "game.enable", "game.start",
                                     "keeper.update", "game.update"));
    // Two recorders are alive, and the one in the persistent scene is found before the one in the
    // active scene.
    EXPECT_EQ(engine.findFirstObjectOfType<test::Recorder>(), keeper.getComponent<test::Recorder>());
}

TEST_F(SceneManagerTest, ASceneThatFailsToBuildLeavesTheRunningSceneAsItWas) {
    LogCapture log(engine.log());
    engine.scenes().load("Broken");
    EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.contains("Cannot load scene 'Broken': bad content"));
    EXPECT_EQ(engine.scenes().activeScene()->find("Half"), nullptr);

    auto op = engine.scenes().loadAsync("Nowhere");
    engine.runFrames(10, kFrame);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(log.contains("Cannot load scene 'Nowhere': no scene is known by that name"));
    EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
}

TEST_F(SceneManagerTest, LoadingTheActiveSceneAgainMakesAFreshCopy) {
    // The handle tells the old copy from the new one, which has the same name.
    Ref<SceneObject> old(engine.scenes().activeScene()->find("MenuRoot"));
    engine.scenes().load("Menu");
    EXPECT_FALSE(old);
    EXPECT_NE(engine.scenes().activeScene()->find("MenuRoot"), nullptr);
}

}  // namespace
}  // namespace yt
