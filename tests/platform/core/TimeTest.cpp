/*
 * Checks the engine's clocks and the main-thread queue that depends on them. Frames of a fixed
 * length are run by hand, so elapsed time can be worked out from the frame count. Game time
 * follows the time scale and drives the fixed steps, while real time ignores the scale and drives
 * the UTC clock and the queue's latencies.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/Engine.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using test::kFrame;

TEST(Time, TheGameClockRunsAtTheTimeScaleAndTheRealClockDoesNot) {
    Engine engine;
    engine.runFrames(30, kFrame);
    engine.time().setTimeScale(0);
    engine.runFrames(30, kFrame);
    EXPECT_EQ(engine.time().deltaTime(), 0.0);
    EXPECT_NEAR(engine.time().unscaledDeltaTime(), kFrame, 1e-12);
    engine.time().setTimeScale(2);
    engine.runFrames(30, kFrame);
    // Thirty frames are half a second: 0.5 at scale 1, nothing at scale 0, and 1.0 at scale 2.
    // Real time counts 90/60 = 1.5 s throughout.
    EXPECT_NEAR(engine.time().time(), 0.5 + 0 + 1.0, 1e-9);
    EXPECT_NEAR(engine.time().realTime(), 1.5, 1e-9);
    EXPECT_EQ(engine.time().frameCount(), 90u);
}

TEST(Time, AStalledFrameIsCappedSoTheGameDoesNotJump) {
    Engine engine;
    engine.setMaximumDeltaTime(0.1);
    // A frame that took five seconds advances the game by the 0.1 s limit.
    engine.runFrame(5.0);
    EXPECT_NEAR(engine.time().time(), 0.1, 1e-12);
}

TEST(Time, TheUtcClockMovesWithRealTimeAndCanBeSetBackwards) {
    Engine engine;
    using namespace std::chrono;
    const auto start = sys_days{year{2026} / 12 / 24};
    engine.time().setUtcNow(start);
    engine.runFrames(60, kFrame);
    EXPECT_NEAR(duration<double>(engine.time().utcNow() - start).count(), 1.0, 1e-6);
    engine.time().setUtcNow(start - hours(1));
    EXPECT_LT(engine.time().utcNow(), start);
}

TEST(Time, FixedStepsFollowGameTimeAtFiftyAStepByDefault) {
    struct Stepper : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    Engine engine;
    Stepper* s = nullptr;
    test::loadScene(engine, "S", [&](Scene& sc) { s = &sc.createObject("S").addComponent<Stepper>(); });
    engine.runFrame(kFrame);  // starts the component
    // The first frame may already have stepped the component, so counting begins from zero after
    // it.
    s->steps = 0;
    engine.runFrames(60, kFrame);
    // One second of game time divided by steps of 0.02 s gives 50.
    EXPECT_EQ(s->steps, 50);
    EXPECT_DOUBLE_EQ(engine.time().fixedDeltaTime(), 0.02);
    engine.time().setTimeScale(0);
    engine.runFrames(60, kFrame);
    EXPECT_EQ(s->steps, 50);
}

TEST(MainThreadQueue, DeliversAnswersAtTheStartOfTheFirstFrameAfterTheirLatency) {
    Engine engine;
    std::vector<std::string> got;
    engine.mainThread().post(0.5, [&] { got.push_back("slow"); });
    engine.mainThread().post(0.0, [&] { got.push_back("now"); });
    engine.mainThread().post(0.1, [&] { got.push_back("soon"); });
    engine.mainThread().postFromAnyThread([&] { got.push_back("foreign"); });
    EXPECT_TRUE(got.empty());
    engine.runFrame(kFrame);
    // Answers without latency arrive together in the first frame, in the order they were posted.
    EXPECT_EQ(got, (std::vector<std::string>{"now", "foreign"}));
    engine.runFrames(5, kFrame);  // 0.1 s
    EXPECT_EQ(got.back(), "soon");
    engine.time().setTimeScale(0);  // latencies are real time
    // With the six frames before, this makes 30 frames, or 0.5 s of real time, although the game
    // clock stands still.
    engine.runFrames(24, kFrame);
    EXPECT_EQ(got.back(), "slow");
    EXPECT_EQ(engine.mainThread().pendingCount(), 0u);
}

TEST(MainThreadQueue, AnAnswerThatPostsAnotherWaitsForTheNextFrame) {
    Engine engine;
    int second = 0;
    // The inner post has no latency either, but it is made during delivery. Holding it for the
    // next frame keeps a chain of answers from running on endlessly within one frame.
    engine.mainThread().post(0, [&] { engine.mainThread().post(0, [&] { ++second; }); });
    engine.runFrame(kFrame);
    EXPECT_EQ(second, 0);
    engine.runFrame(kFrame);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace yt
