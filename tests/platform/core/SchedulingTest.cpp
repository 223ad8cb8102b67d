/*
 * Checks operations that a component schedules by name to run later. The fixture registers
 * Restorer with its operation names, since invoke looks a name up in the type's description, and
 * puts one on an object. Tests then run counted frames and read its counters. Delays count game
 * time, so 60 frames at normal scale make one second.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using test::kFrame;
using test::loadScene;

struct Restorer : Component {
    int waits = 0;
    int beaches = 0;
    void Wait() { ++waits; }
    void WaitBeach() { ++beaches; }
    void Take(int) {}
    static void describe(TypeBuilder<Restorer>& t) {
        t.operation("Wait", &Restorer::Wait).operation("WaitBeach", &Restorer::WaitBeach).operation("Take", &Restorer::Take);
    }
};

struct SchedulingTest : ::testing::Test {
    Engine engine;
    Restorer* r = nullptr;
    void SetUp() override {
        // The registry is global, while this runs before each test, so the same type is added
        // repeatedly.
        TypeRegistry::global().add<Restorer>("Restorer");
        loadScene(engine, "S", [&](Scene& s) { r = &s.createObject("R").addComponent<Restorer>(); });
    }
};

TEST_F(SchedulingTest, AnOperationScheduledByNameRunsOnceAfterItsDelayOfGameTime) {
    r->invoke("Wait", 5.0);
    engine.runFrames(299, kFrame);
    // 5 s is 300 frames, so after 299 the operation is still one frame away.
    EXPECT_EQ(r->waits, 0);
    engine.runFrame(kFrame);
    EXPECT_EQ(r->waits, 1);
    // Ten more seconds show that it does not repeat.
    engine.runFrames(600, kFrame);
    EXPECT_EQ(r->waits, 1);
}

TEST_F(SchedulingTest, TheDelayHoldsAtTimeScaleZero) {
    r->invoke("Wait", 1.0);
    engine.time().setTimeScale(0);
    engine.runFrames(300, kFrame);
    EXPECT_EQ(r->waits, 0);
    engine.time().setTimeScale(1);
    engine.runFrames(60, kFrame);
    EXPECT_EQ(r->waits, 1);
}

TEST_F(SchedulingTest, ItGoesOnWhileTheObjectIsInactiveAndEndsOnlyWithTheComponent) {
    r->invoke("Wait", 0.5);
    // Being inactive stops updates but not scheduled operations, so Wait still runs after 30
    // frames.
    r->object().setActive(false);
    engine.runFrames(60, kFrame);
    EXPECT_EQ(r->waits, 1);

    r->object().setActive(true);
    r->invoke("WaitBeach", 0.5);
    Ref<SceneObject> gone(&r->object());
    r->object().destroy();
    engine.runFrames(60, kFrame);
    EXPECT_FALSE(gone);  // and nothing ran on the destroyed component (ASan would see it)
}

TEST_F(SchedulingTest, DueOperationsRunInOrderOfTheirDueTime) {
    // The later operation is scheduled first, so running in order of request would fail here. They
    // are due after 18 and 12 frames.
    r->invoke("WaitBeach", 0.3);
    r->invoke("Wait", 0.2);
    engine.runFrames(12, kFrame);  // 0.2 s
    EXPECT_EQ(r->waits, 1);
    EXPECT_EQ(r->beaches, 0);
    engine.runFrames(6, kFrame);
    EXPECT_EQ(r->beaches, 1);
}

TEST_F(SchedulingTest, UnknownOrArgumentTakingOperationsAreRefusedWithAnErrorLine) {
    LogCapture log(engine.log());
    r->invoke("Missing", 0.1);
    r->invoke("Take", 0.1);
    engine.runFrames(20, kFrame);
    // Both calls are refused: Missing is not registered, and Take is registered but needs an
    // argument.
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(log.errors()[0], "Cannot schedule 'Missing' on Restorer at 'R': it has no operation of that name without arguments");
}

}  // namespace
}  // namespace yt
