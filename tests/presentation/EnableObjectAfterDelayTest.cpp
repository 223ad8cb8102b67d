/*
 * Checks a component that shows and hides listed objects after delays counted from the moment its
 * own object becomes active. The fixture builds that object inactive, so a test can fill the lists
 * first and then start everything with setActive(true). Delays run on the real clock as sequences,
 * one per scheduled entry, which lets the tests count entries through runningCount.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "presentation/EnableObjectAfterDelay.h"
#include "support/TestScene.h"

namespace yt {
namespace {

class EnableObjectAfterDelayTest : public ::testing::Test {
protected:
    Engine engine;
    LogCapture log{engine.log()};
    SceneObject* holder = nullptr;
    EnableObjectAfterDelay* delayed = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    SceneObject* c = nullptr;

    void SetUp() override {
        test::loadScene(engine, "Panels", [&](Scene& s) {
            a = &s.createObject("A");
            b = &s.createObject("B");
            c = &s.createObject("C");
            // A and B start hidden so that showing them is visible; C stays active for the hiding
            // test.
            a->setActive(false);
            b->setActive(false);
            holder = &s.createObject("Win_Panel");
            // Deactivated before the component is added, so nothing is scheduled until a test
            // activates it.
            holder->setActive(false);
            delayed = &holder->addComponent<EnableObjectAfterDelay>();
        });
    }
    void runReal(double seconds) {
        // Runs whole frames until the moment is reached, so it may overshoot by part of a frame.
        // Reading the real clock keeps the loop going at time scale 0.
        const double until = engine.time().realTime() + seconds;
        while (!Time::reached(engine.time().realTime(), until)) engine.runFrame(test::kFrame);
    }
};

TEST_F(EnableObjectAfterDelayTest, ShowsAndHidesOnRealTimeWhileTheGameIsStopped) {
    delayed->EnableObjects = {a, b};
    delayed->EnableTime = {0.5f, 1.0f};
    delayed->DisableObjects = {c};
    delayed->DisableTime = {0.75f};
    engine.time().setTimeScale(0);  // the win panel shows at time scale 0
    holder->setActive(true);
    // The checks fall at about 0.45, 0.55, 0.8 and 1.05 s, close to the switches at 0.5, 0.75 and
    // 1.0 s.
    runReal(0.45);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(c->activeSelf());
    runReal(0.1);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    runReal(0.25);
    EXPECT_FALSE(c->activeSelf());
    runReal(0.25);
    EXPECT_TRUE(b->activeSelf());
}

TEST_F(EnableObjectAfterDelayTest, AnObjectListedTwiceIsScheduledTwiceWithTheDelayOfItsFirstPlace) {
    delayed->EnableObjects = {a, b, a};
    delayed->EnableTime = {0.5f, 2.0f, 0.1f};
    holder->setActive(true);
    // Three entries give three sequences, the repeated object included.
    EXPECT_EQ(engine.sequences().runningCount(), 3u);
    runReal(0.3);
    EXPECT_FALSE(a->activeSelf());  // not at the 0.1 s of its second place
    // About 0.6 s in, past the 0.5 s that both entries of A use; B is not due until 2 s.
    runReal(0.3);
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(EnableObjectAfterDelayTest, EmptyAndDestroyedEntriesAreSkipped) {
    SceneObject& gone = engine.scenes().activeScene()->createObject("Gone");
    Ref<SceneObject> goneRef = &gone;
    gone.destroy();
    // Lets a frame pass after the destroy, so the reference is stale by the time the list is read.
    engine.runFrame(test::kFrame);
    delayed->EnableObjects = {Ref<SceneObject>(), goneRef, a};
    delayed->EnableTime = {0.1f, 0.1f, 0.2f};
    holder->setActive(true);
    // The unset and the stale entry start no sequence, and A keeps the delay at its own index, 0.2
    // s.
    EXPECT_EQ(engine.sequences().runningCount(), 1u);
    runReal(0.3);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(EnableObjectAfterDelayTest, AnEntryWithoutADelayIsReportedAndLeftAlone) {
    delayed->EnableObjects = {a, b};
    delayed->EnableTime = {0.1f};
    holder->setActive(true);
    runReal(1);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // Entries count from 0, so entry 1 is B; A, which has a delay, is still shown.
    EXPECT_EQ(log.errors(), std::vector<std::string>{
                                "EnableObjectAfterDelay on Win_Panel: EnableTime has no delay for entry 1; not scheduled"});
}

TEST_F(EnableObjectAfterDelayTest, EachActivationSchedulesAfreshAndDeactivationShowsItsObject) {
    delayed->EnableObjects = {a};
    delayed->EnableTime = {0.2f};
    delayed->isEnableObjectOnDisable = true;
    delayed->EnableobjectOndisable = b;
    holder->setActive(true);
    runReal(0.3);
    EXPECT_TRUE(a->activeSelf());
    // Hidden again by hand, so that its return below can only come from the second activation.
    a->setActive(false);
    holder->setActive(false);
    EXPECT_TRUE(b->activeSelf());
    holder->setActive(true);
    runReal(0.3);
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(EnableObjectAfterDelayTest, WithoutTheSwitchDeactivationShowsNothing) {
    delayed->EnableobjectOndisable = b;
    holder->setActive(true);
    holder->setActive(false);
    // The object to show is set but the switch keeps its default, and that is off.
    EXPECT_FALSE(b->activeSelf());
}

}  // namespace
}  // namespace yt
