/*
 * Drives coroutine sequences owned by a scene component through hand-stepped frames of a sixtieth
 * of a second, so no outcome depends on how fast the machine runs. The fixture loads a scene with
 * one component whose coroutines note their progress in a list, and the tests compare that list
 * with the frames run. startSequence carries a body up to its first wait before it returns; later
 * steps come from running frames. The remaining tests cover the ways a sequence ends: by
 * finishing, by handle, by exception, or with its object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using test::kFrame;
using test::loadScene;
using ::testing::ElementsAre;

struct Stepper : Component {
    std::vector<std::string> steps;

    Sequence scaled(double seconds) {
        steps.push_back("scaled:begin");
        co_await WaitSeconds{seconds};
        steps.push_back("scaled:end");
    }
    Sequence real(double seconds) {
        steps.push_back("real:begin");
        co_await WaitRealSeconds{seconds};
        steps.push_back("real:end");
    }
    Sequence everyFrame(int count) {
        for (int i = 0; i < count; ++i) {
            co_await NextFrame{};
            steps.push_back("tick");
        }
    }
    // The wait reads the condition through the pointer on later frames, so the flag must outlive
    // the sequence.
    Sequence until(const bool* flag) {
        co_await WaitUntil{flag};
        steps.push_back("until:end");
    }
    Sequence deactivateSelfThenContinue() {
        co_await WaitSeconds{0.1};
        object().setActive(false);  // ends this very sequence at its next wait
        steps.push_back("after-deactivate");
        co_await WaitSeconds{0.1};
        // Reached only if the sequence were resumed after its object went inactive; the entry
        // would then break the expected list.
        steps.push_back("never");
    }
    Sequence throws() {
        // Waiting a frame first makes the exception come out of a resume during runFrames instead
        // of out of startSequence.
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    }
};

struct SequenceTest : ::testing::Test {
    Engine engine;
    Stepper* stepper = nullptr;
    void SetUp() override {
        loadScene(engine, "S", [&](Scene& s) { stepper = &s.createObject("Stepper").addComponent<Stepper>(); });
    }
    // Frames until the game clock has advanced by `seconds` (at time scale 1).
    void runSeconds(double seconds) { engine.runFrames(static_cast<int>(seconds * 60 + 0.5), kFrame); }
};

TEST_F(SequenceTest, ScaledWaitsHoldAtTimeScaleZeroWhileRealWaitsGoOn) {
    stepper->startSequence(stepper->scaled(1.0));
    stepper->startSequence(stepper->real(1.0));
    engine.time().setTimeScale(0);
    runSeconds(2);
    EXPECT_THAT(stepper->steps, ElementsAre("scaled:begin", "real:begin", "real:end"));
    engine.time().setTimeScale(1);
    // The scaled wait made no progress during the two stopped seconds, so it still needs its whole
    // second here.
    runSeconds(1);
    EXPECT_THAT(stepper->steps, ElementsAre("scaled:begin", "real:begin", "real:end", "scaled:end"));
}

TEST_F(SequenceTest, AWaitOfExactlyOneSecondEndsOnTheSixtiethFrame) {
    stepper->startSequence(stepper->scaled(1.0));
    engine.runFrames(59, kFrame);
    // The one entry is "scaled:begin", written when the sequence started; 59 frames are one short
    // of the second.
    EXPECT_EQ(stepper->steps.size(), 1u);
    engine.runFrame(kFrame);
    EXPECT_EQ(stepper->steps.back(), "scaled:end");
}

TEST_F(SequenceTest, ASequenceEndsWhenItsObjectIsDeactivatedAndDoesNotComeBack) {
    stepper->startSequence(stepper->scaled(0.5));
    engine.runFrames(10, kFrame);
    stepper->object().setActive(false);
    // Checked before another frame runs: deactivating the object ends its sequences on the spot,
    // not at the next update.
    EXPECT_EQ(engine.sequences().runningCount(), 0u);
    stepper->object().setActive(true);
    // A full second is more than the wait had left, so a sequence revived by the reactivation
    // would show its end entry.
    runSeconds(1);
    EXPECT_THAT(stepper->steps, ElementsAre("scaled:begin"));
}

TEST_F(SequenceTest, DisablingTheComponentAloneKeepsItsSequencesRunning) {
    stepper->startSequence(stepper->scaled(0.5));
    stepper->setEnabled(false);
    runSeconds(1);
    EXPECT_THAT(stepper->steps, ElementsAre("scaled:begin", "scaled:end"));
}

TEST_F(SequenceTest, ASequenceThatDeactivatesItsOwnObjectFinishesItsStepAndEnds) {
    stepper->startSequence(stepper->deactivateSelfThenContinue());
    runSeconds(1);
    EXPECT_THAT(stepper->steps, ElementsAre("after-deactivate"));
    EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, StoppingByHandleEndsOnlyThatSequence) {
    SequenceHandle a = stepper->startSequence(stepper->scaled(0.5));
    stepper->startSequence(stepper->real(0.5));
    // Stopped before any frame has run, yet "scaled:begin" is in the list below, because the body
    // had already run up to its first wait.
    stepper->stopSequence(a);
    runSeconds(1);
    EXPECT_THAT(stepper->steps, ElementsAre("scaled:begin", "real:begin", "real:end"));
    stepper->stopSequence(a);  // already ended: harmless
}

TEST_F(SequenceTest, SequencesEndingAndStoppedInAnyOrderLeaveTheOwnersListExact) {
    // Endings, stops by handle and a stop of the rest, in an order that moves
    // ids around the owner's list: every sequence ends exactly once.
    std::vector<SequenceHandle> handles;
    // i * 7 % 5 runs through 0, 2, 4, 1, 3, so the waits are 0, 0.4, 0.8, 0.2 and 0.6 s, twelve
    // sequences of each, and neighbours in the list end at different times.
    for (int i = 0; i < 60; ++i) handles.push_back(stepper->startSequence(stepper->scaled((i * 7 % 5) * 0.2)));
    // Stops 59, 53, 47 and so on down to 5: ten handles, two from each wait length.
    for (int i = 59; i >= 0; i -= 6) stepper->stopSequence(handles[static_cast<std::size_t>(i)]);
    runSeconds(0.5);  // the waits of 0, 0.2 and 0.4 s are over
    std::size_t ended = 0;
    for (const std::string& step : stepper->steps) ended += step == "scaled:end";
    // Ten of each length are left after the stops: 30 have ended, 20 with waits of 0.6 and 0.8 s
    // still run, and the 10 stopped ones make up 60. A sequence lost or ended twice would upset
    // the sum.
    EXPECT_EQ(ended + engine.sequences().runningCount() + 10, 60u);
    stepper->object().setActive(false);
    EXPECT_EQ(engine.sequences().runningCount(), 0u);
    for (const SequenceHandle& h : handles) stepper->stopSequence(h);  // all gone: harmless
    stepper->object().setActive(true);
    // A new sequence that runs to its end shows that the owner still works after all those
    // removals.
    stepper->startSequence(stepper->scaled(0.1));
    runSeconds(0.2);
    EXPECT_EQ(stepper->steps.back(), "scaled:end");
}

TEST_F(SequenceTest, ASequenceResumesAtMostOncePerFrame) {
    stepper->startSequence(stepper->everyFrame(3));
    engine.runFrame(kFrame);
    EXPECT_EQ(stepper->steps.size(), 1u);
    // Five more frames bring just the two ticks that are left, since the loop ends after three.
    engine.runFrames(5, kFrame);
    EXPECT_EQ(stepper->steps.size(), 3u);
}

TEST_F(SequenceTest, WaitUntilResumesOnTheFirstFrameTheConditionHolds) {
    bool flag = false;
    stepper->startSequence(stepper->until(&flag));
    engine.runFrames(5, kFrame);
    EXPECT_TRUE(stepper->steps.empty());
    flag = true;
    engine.runFrame(kFrame);
    EXPECT_THAT(stepper->steps, ElementsAre("until:end"));
}

TEST_F(SequenceTest, AnExceptionInASequenceIsLoggedAndEndsIt) {
    LogCapture log(engine.log());
    stepper->startSequence(stepper->throws());
    // The first frame resumes the sequence and it throws; the second shows that the engine goes on
    // running frames afterwards.
    engine.runFrames(2, kFrame);
    EXPECT_TRUE(log.containsSubstring("Stepper sequence on 'Stepper': bad step"));
    EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, ASequenceCannotStartOnAnInactiveObject) {
    LogCapture log(engine.log());
    stepper->object().setActive(false);
    SequenceHandle h = stepper->startSequence(stepper->scaled(0.1));
    // A refused start gives a handle that tests false, runs none of the body and logs one error.
    EXPECT_FALSE(h);
    EXPECT_TRUE(stepper->steps.empty());
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(SequenceTest, DestroyingTheOwnerEndsItsSequences) {
    stepper->startSequence(stepper->scaled(0.5));
    stepper->startSequence(stepper->real(0.5));
    stepper->object().destroy();
    EXPECT_EQ(engine.sequences().runningCount(), 0u);
    // Runs past both waits with nothing to compare: the frames must get through without resuming a
    // sequence whose owner is gone. The stepper pointer must not be used from here on.
    runSeconds(1);
}

}  // namespace
}  // namespace yt
