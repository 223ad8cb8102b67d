#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using test::kFrame;
using ::testing::ElementsAre;

// Counts its hooks, a real-time and a game-time wait, and a scheduled operation.
class Counter : public Component {
public:
    int starts = 0, updates = 0, fixedSteps = 0, realSeconds = 0, gameSeconds = 0, ticks = 0;

    void start() override {
        ++starts;
        // Both waits begin here, so a component that has not started counts no seconds.
        startSequence(countRealSeconds());
        startSequence(countGameSeconds());
    }
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedSteps; }
    void Tick() { ++ticks; }

    static void describe(TypeBuilder<Counter>& t) { t.operation("Tick", &Counter::Tick); }

private:
    Sequence countRealSeconds() {
        for (;;) {
            // The next wait begins only after this one has ended, so a component held for two
            // seconds in the background counts one on its return, not two.
            co_await WaitRealSeconds{1};
            ++realSeconds;
        }
    }
    Sequence countGameSeconds() {
        for (;;) {
            co_await WaitSeconds{1};
            ++gameSeconds;
        }
    }
};

// The same, of a type that goes on working in the background.
class ServingCounter : public Counter {
public:
    static void describe(TypeBuilder<ServingCounter>& t) { t.runsInBackground(); }
};

class BackgroundTest : public ::testing::Test {
protected:
    Engine engine;
    Counter* game = nullptr;
    ServingCounter* serving = nullptr;

    void SetUp() override {
        TypeRegistry::global().add<Counter>("BackgroundTest.Counter");
        TypeRegistry::global().add<ServingCounter>("BackgroundTest.ServingCounter");
        test::loadScene(engine, "S", [&](Scene& s) {
            game = &s.createObject("Game").addComponent<Counter>();
            serving = &s.createObject("Serving").addComponent<ServingCounter>();
        });
        engine.runFrame(kFrame);  // the starts
    }
};

TEST_F(BackgroundTest, TheGameStandsStillWhileTheRealClockAndTheWorkThatRunsThereGoOn) {
    engine.runFrames(60, kFrame);
    ASSERT_EQ(game->realSeconds, 1);
    ASSERT_EQ(game->gameSeconds, 1);
    const int gameUpdates = game->updates, gameSteps = game->fixedSteps;
    const int servingUpdates = serving->updates, servingSteps = serving->fixedSteps;
    // Scheduled half a second ahead just before the background, so it would be due within the 120
    // frames if game time went on.
    game->invoke("Tick", 0.5);

    engine.setBackgrounded("ad", true);
    const double gameTime = engine.time().time(), realTime = engine.time().realTime();
    // Two seconds of real time: the serving component's count goes from 1 to 3, the game's stays
    // at 1.
    engine.runFrames(120, kFrame);
    EXPECT_DOUBLE_EQ(engine.time().time(), gameTime);
    EXPECT_NEAR(engine.time().realTime(), realTime + 2, 1e-9);
    EXPECT_EQ(engine.time().deltaTime(), 0.0);
    EXPECT_NEAR(engine.time().unscaledDeltaTime(), kFrame, 1e-12);
    // The game: no frame, no step, no wait of either clock, nothing scheduled.
    EXPECT_EQ(game->updates, gameUpdates);
    EXPECT_EQ(game->fixedSteps, gameSteps);
    EXPECT_EQ(game->realSeconds, 1);
    EXPECT_EQ(game->gameSeconds, 1);
    EXPECT_EQ(game->ticks, 0);
    // What runs in the background: every frame and its real-time waits, but no
    // game time and so no physics.
    EXPECT_EQ(serving->updates, servingUpdates + 120);
    EXPECT_EQ(serving->realSeconds, 3);
    EXPECT_EQ(serving->gameSeconds, 1);
    EXPECT_EQ(serving->fixedSteps, servingSteps);

    engine.setBackgrounded("ad", false);
    engine.runFrame(kFrame);
    EXPECT_NEAR(engine.time().deltaTime(), kFrame, 1e-12);
    // One update for the first frame back; the 120 missed frames are not made up.
    EXPECT_EQ(game->updates, gameUpdates + 1);
    EXPECT_EQ(game->realSeconds, 2);  // the wait that ran out meanwhile ends in the first frame back
    engine.runFrames(30, kFrame);
    EXPECT_EQ(game->ticks, 1);        // half a second of game time after the return
    // The second game second is only about half through: 31 frames of 60 since the first.
    EXPECT_EQ(game->gameSeconds, 1);
}

TEST_F(BackgroundTest, EachReasonHoldsTheBackgroundUntilItIsReleased) {
    struct Step {
        const char* reason;
        bool held;
        // Expected holders after the step, in the order in which they were first taken.
        std::vector<std::string> reasons;
    };
    const Step steps[] = {
        {"ad", true, {"ad"}},
        {"minimised", true, {"ad", "minimised"}},
        {"ad", true, {"ad", "minimised"}},  // held twice, one holder
        {"ad", false, {"minimised"}},
        {"ad", false, {"minimised"}},       // released twice, no harm
        {"minimised", false, {}},
    };
    for (const Step& s : steps) {
        engine.setBackgrounded(s.reason, s.held);
        EXPECT_EQ(engine.backgroundReasons(), s.reasons) << s.reason << (s.held ? " held" : " released");
        EXPECT_EQ(engine.backgrounded(), !s.reasons.empty());
    }
}

TEST_F(BackgroundTest, ComponentsMadeInTheBackgroundStartWhenTheApplicationIsBack) {
    engine.setBackgrounded("ad", true);
    Scene& scene = *engine.scenes().activeScene();
    Counter& later = scene.createObject("Later").addComponent<Counter>();
    ServingCounter& laterServing = scene.createObject("LaterServing").addComponent<ServingCounter>();
    engine.runFrames(3, kFrame);
    EXPECT_EQ(later.starts, 0);
    EXPECT_EQ(later.updates, 0);
    EXPECT_EQ(laterServing.starts, 1);
    // Three updates in three frames: the start and the first update fall in the same frame.
    EXPECT_EQ(laterServing.updates, 3);
    engine.setBackgrounded("ad", false);
    engine.runFrame(kFrame);
    EXPECT_EQ(later.starts, 1);
    EXPECT_EQ(later.updates, 1);
    EXPECT_EQ(laterServing.starts, 1);
}

TEST_F(BackgroundTest, AnAnswerThatSendsTheApplicationToTheBackgroundStopsTheGameClockOfItsFrame) {
    std::vector<std::string> answers;
    engine.mainThread().post(0.1, [&] {
        answers.push_back("ad opened");
        engine.setBackgrounded("ad", true);
    });
    engine.mainThread().post(1.0, [&] {
        answers.push_back("ad closed");
        engine.setBackgrounded("ad", false);
    });
    double gameTime = engine.time().time();
    while (answers.empty()) {
        gameTime = engine.time().time();
        engine.runFrame(kFrame);
    }
    EXPECT_DOUBLE_EQ(engine.time().time(), gameTime);  // the frame it opened in added none
    EXPECT_EQ(engine.time().deltaTime(), 0.0);
    const int updates = game->updates;
    // The services still answer in the background; the frame whose answer
    // brings the application back began in the background, and adds no game
    // time either: the game goes on from the next frame.
    while (answers.size() < 2) {
        engine.runFrame(kFrame);
        EXPECT_DOUBLE_EQ(engine.time().time(), gameTime) << answers.size();
        EXPECT_EQ(engine.time().deltaTime(), 0.0);
    }
    EXPECT_THAT(answers, ElementsAre("ad opened", "ad closed"));
    EXPECT_FALSE(engine.backgrounded());
    engine.runFrame(kFrame);
    EXPECT_DOUBLE_EQ(engine.time().time(), gameTime + kFrame);
    engine.runFrames(60, kFrame);
    EXPECT_GT(game->updates, updates);
}

}  // namespace
}  // namespace yt
