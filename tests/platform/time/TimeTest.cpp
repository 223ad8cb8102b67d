/*
 * Checks the engine's clocks and the queue that brings answers back to the main thread, both
 * stepped by virtual frames of a sixtieth of a second. The clock tests separate game time, which
 * follows the time scale and the frame cap, from real time and the UTC clock. The queue tests post
 * callbacks with a latency, or expect an answer that a worker thread marks ready through a shared
 * ticket. Such an answer has a latency on the virtual clock, a bound on how long a frame may wait
 * for the worker, and a fallback for when that bound runs out.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
    // Three stretches of half a second: 0.5 s at scale 1, nothing at scale 0 and 1.0 s at scale 2.
    // The real clock counts all 90 frames alike, which gives 1.5 s.
    EXPECT_NEAR(engine.time().time(), 0.5 + 0 + 1.0, 1e-9);
    EXPECT_NEAR(engine.time().realTime(), 1.5, 1e-9);
    EXPECT_EQ(engine.time().frameCount(), 90u);
}

TEST(Time, AStalledFrameIsCappedSoTheGameDoesNotJump) {
    Engine engine;
    engine.setMaximumDeltaTime(0.1);
    // A frame reported as five seconds long moves the game clock by the cap of 0.1 s.
    engine.runFrame(5.0);
    EXPECT_NEAR(engine.time().time(), 0.1, 1e-12);
}

TEST(Time, TheUtcClockMovesWithRealTimeAndCanBeSetBackwards) {
    Engine engine;
    using namespace std::chrono;
    // A sys_days value is midnight UTC of that date, so the start does not depend on the machine's
    // time zone or current time.
    const auto start = sys_days{year{2026} / 12 / 24};
    engine.time().setUtcNow(start);
    engine.runFrames(60, kFrame);
    EXPECT_NEAR(duration<double>(engine.time().utcNow() - start).count(), 1.0, 1e-6);
    engine.time().setUtcNow(start - hours(1));
    EXPECT_LT(engine.time().utcNow(), start);
}

TEST(Time, FixedStepsFollowGameTimeAtFiftyAStepByDefault) {
    struct FixedStepper : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    Engine engine;
    FixedStepper* s = nullptr;
    test::loadScene(engine, "S", [&](Scene& sc) { s = &sc.createObject("S").addComponent<FixedStepper>(); });
    engine.runFrame(kFrame);  // starts the component
    // Drops any steps made while the component was starting, so the count below covers just the
    // next 60 frames: one second at 0.02 s a step is 50.
    s->steps = 0;
    engine.runFrames(60, kFrame);
    EXPECT_EQ(s->steps, 50);
    EXPECT_DOUBLE_EQ(engine.time().fixedDeltaTime(), 0.02);
    engine.time().setTimeScale(0);
    // At scale 0 no game time builds up, so the count stays at 50.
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
    // Posting does not run a callback in place, not even with a latency of 0; delivery needs a
    // frame.
    EXPECT_TRUE(got.empty());
    engine.runFrame(kFrame);
    EXPECT_EQ(got, (std::vector<std::string>{"now", "foreign"}));
    engine.runFrames(5, kFrame);  // 0.1 s
    EXPECT_EQ(got.back(), "soon");
    engine.time().setTimeScale(0);  // latencies are real time
    // 1 + 5 + 24 frames make 30, which is the 0.5 s of the slow answer.
    engine.runFrames(24, kFrame);
    EXPECT_EQ(got.back(), "slow");
    EXPECT_EQ(engine.mainThread().pendingCount(), 0u);
}

TEST(MainThreadQueue, AnAnswerThatPostsAnotherWaitsForTheNextFrame) {
    Engine engine;
    int second = 0;
    // The inner callback is posted while the queue is delivering. Leaving it for the next frame
    // keeps a callback that reposts itself from holding one frame forever.
    engine.mainThread().post(0, [&] { engine.mainThread().post(0, [&] { ++second; }); });
    engine.runFrame(kFrame);
    EXPECT_EQ(second, 0);
    engine.runFrame(kFrame);
    EXPECT_EQ(second, 1);
}

// An awaited answer whose worker is readied from another thread after a while
// of real time.
struct Worker {
    explicit Worker(std::shared_ptr<MainThreadQueue::Ticket> t) : ticket(std::move(t)) {}
    std::shared_ptr<MainThreadQueue::Ticket> ticket;
    std::thread thread;
    // The thread gets its own copy of the shared pointer, so the ticket stays alive until ready()
    // has run. Call this once per Worker: assigning to a thread that is still joinable ends the
    // program.
    void readyAfter(std::chrono::milliseconds wait) {
        thread = std::thread([t = ticket, wait] {
            std::this_thread::sleep_for(wait);
            t->ready();
        });
    }
    // Destroying a joinable std::thread ends the program, so the thread is joined first.
    ~Worker() {
        if (thread.joinable()) thread.join();
    }
};

TEST(MainThreadQueue, AnAwaitedAnswerComesAtItsLatencyWhetherTheWorkerIsQuickOrSlow) {
    // The same frame in every run: a worker that is ready at once, and one
    // that takes a fifth of a second of real time while the virtual clock
    // would race through a second in far less.
    for (const auto wait : {std::chrono::milliseconds(0), std::chrono::milliseconds(200)}) {
        SCOPED_TRACE(wait.count());
        Engine engine;
        std::vector<std::string> got;
        // Declared after the engine, so it is destroyed before it and the thread has finished by
        // the time the engine goes.
        Worker w{engine.mainThread().expect(
            0.5, 60, [&] { got.push_back(fmt::format("answer at frame {}", engine.time().frameCount())); },
            [&] { got.push_back("no answer"); })};
        // Has the same latency as the awaited answer but was posted later; it must not overtake,
        // even when the worker is slow.
        engine.mainThread().post(0.5, [&] { got.push_back("posted after it"); });
        w.readyAfter(wait);
        engine.runFrames(29, kFrame);
        EXPECT_TRUE(got.empty());
        engine.runFrame(kFrame);  // 0.5 s: this frame waits for the worker
        EXPECT_EQ(got, (std::vector<std::string>{"answer at frame 30", "posted after it"}));
        EXPECT_EQ(engine.mainThread().pendingCount(), 0u);
    }
}

TEST(MainThreadQueue, AWorkerThatNeverAnswersGivesTheFallbackAtTheDueMomentOnceTheBoundRunsOut) {
    Engine engine;
    std::vector<std::string> got;
    auto ticket = engine.mainThread().expect(
        0.1, 0.05, [&] { got.push_back("answer"); },
        [&] { got.push_back(fmt::format("no answer at frame {}", engine.time().frameCount())); });
    // The answer is due at 0.1 s, which is frame 6. The fallback names that very frame, so the
    // wait of 0.05 s did not move the virtual clock.
    engine.runFrames(10, kFrame);
    EXPECT_EQ(got, (std::vector<std::string>{"no answer at frame 6"}));
    ticket->ready();  // too late: nothing more comes
    engine.runFrames(10, kFrame);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(engine.mainThread().pendingCount(), 0u);
}

TEST(MainThreadQueue, TheWindowsFramesDoNotWaitForAWorker) {
    Engine engine;
    // With this off, a frame that finds the answer due but not ready goes on without it and leaves
    // it pending.
    engine.mainThread().setWaitsForWorkers(false);
    int answers = 0;
    auto ticket = engine.mainThread().expect(0.1, 60, [&] { ++answers; }, [] { FAIL() << "the bound ran out"; });
    // Far past the due moment, frame after frame, and the answer is not ready.
    engine.runFrames(120, kFrame);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(engine.mainThread().pendingCount(), 1u);
    ticket->ready();
    engine.runFrame(kFrame);
    EXPECT_EQ(answers, 1);
    // A ready answer still waits for its latency.
    auto early = engine.mainThread().expect(0.5, 60, [&] { ++answers; }, nullptr);
    early->ready();
    // The latency counts from the call to expect, not from the engine's start: 29 frames fall just
    // short of 0.5 s and the 30th reaches it.
    engine.runFrames(29, kFrame);
    EXPECT_EQ(answers, 1);
    engine.runFrame(kFrame);
    EXPECT_EQ(answers, 2);
}

TEST(MainThreadQueue, AnAwaitedAnswerAfterItsEngineHasGoneIsDroppedHarmlessly) {
    std::shared_ptr<MainThreadQueue::Ticket> ticket;
    bool called = false;
    {
        Engine engine;
        ticket = engine.mainThread().expect(0.1, 60, [&] { called = true; }, [&] { called = true; });
    }
    // Joining at once means ready() has returned before the flag is checked. Both callbacks set
    // the flag, so neither the answer nor the fallback may have run.
    std::thread([ticket] { ticket->ready(); }).join();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace yt
