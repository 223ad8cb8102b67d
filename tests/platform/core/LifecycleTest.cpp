/*
 * Checks the order in which the engine runs component hooks, from loading a scene to destroying an
 * object. Recorders append entries such as "a1.awake" to a journal and can run an onHook callback
 * that throws, destroys or activates something in the middle of a hook. The tests step the engine
 * by hand and clear the journal between steps, so an expectation covers just what happened since.
 * Awake and enable run as soon as an object goes live, while start waits for a frame and comes
 * before that frame's updates.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using test::addRecorder;
using test::kFrame;
using test::loadScene;
using test::Recorder;
using ::testing::ElementsAre;

TEST(Lifecycle, CreatesEveryComponentOfASceneBeforeEnablingAnyThenStartsBeforeTheFirstUpdate) {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    loadScene(engine, "S", [&](Scene& s) {
        SceneObject& a = s.createObject("A");
        addRecorder(a, journal, "a1");
        addRecorder(a, journal, "a2");
        // B hangs under A, so the expected order a1, a2, b shows components in the order they were
        // added and a parent ahead of its child.
        SceneObject& b = s.createObject("B", &a);
        addRecorder(b, journal, "b");
    });
    EXPECT_THAT(journal, ElementsAre("a1.awake", "a2.awake", "b.awake", "a1.enable", "a2.enable", "b.enable"));

    // Awake and enable were already written while the scene loaded, without a frame, so they are
    // dropped here to leave just what the first frame adds.
    journal.clear();
    engine.runFrame(kFrame);
    EXPECT_THAT(journal, ElementsAre("a1.start", "a2.start", "b.start", "a1.update", "a2.update", "b.update"));

    journal.clear();
    engine.runFrame(kFrame);
    // Start is gone from the second frame because it runs once per component.
    EXPECT_THAT(journal, ElementsAre("a1.update", "a2.update", "b.update"));
}

TEST(Lifecycle, AnObjectThatStartsInactiveIsCreatedOnItsFirstActivation) {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    SceneObject* hidden = nullptr;
    loadScene(engine, "S", [&](Scene& s) {
        SceneObject& root = s.createObject("Root");
        hidden = &s.createObject("Hidden", &root);
        hidden->setActive(false);
        addRecorder(*hidden, journal, "h");
        // Child keeps its own active flag, yet its recorder stays uncreated as well, because the
        // parent above it is off.
        addRecorder(s.createObject("Child", hidden), journal, "c");
    });
    engine.runFrames(3, kFrame);
    EXPECT_TRUE(journal.empty());

    hidden->setActive(true);
    // The hooks run inside setActive, before any frame, and again in two passes: awake for the
    // whole subtree, then enable.
    EXPECT_THAT(journal, ElementsAre("h.awake", "c.awake", "h.enable", "c.enable"));
    journal.clear();
    engine.runFrame(kFrame);
    EXPECT_THAT(journal, ElementsAre("h.start", "c.start", "h.update", "c.update"));

    // A second activation enables again but neither creates nor starts again.
    hidden->setActive(false);
    hidden->setActive(true);
    // Clearing after the toggle drops its disable and enable entries. A repeated start would run
    // in the frame below and show up ahead of the updates.
    journal.clear();
    engine.runFrame(kFrame);
    EXPECT_THAT(journal, ElementsAre("h.update", "c.update"));
}

TEST(Lifecycle, DeactivatingAParentDisablesTheWholeTreeAndStopsItsUpdates) {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    SceneObject* parent = nullptr;
    loadScene(engine, "S", [&](Scene& s) {
        parent = &s.createObject("P");
        addRecorder(*parent, journal, "p");
        addRecorder(s.createObject("C", parent), journal, "c");
    });
    engine.runFrame(kFrame);
    journal.clear();
    parent->setActive(false);
    // Disabling is immediate and goes parent first; it does not wait for a frame.
    EXPECT_THAT(journal, ElementsAre("p.disable", "c.disable"));
    EXPECT_FALSE(parent->child(0)->activeInHierarchy());
    // The child's own flag is untouched by its parent, so activeSelf stays true while
    // activeInHierarchy, which takes the ancestors into account, turns false.
    EXPECT_TRUE(parent->child(0)->activeSelf());
    journal.clear();
    engine.runFrame(kFrame);
    EXPECT_TRUE(journal.empty());
}

TEST(Lifecycle, AComponentDisabledBeforeItsFirstFrameStartsWhenEnabledAgain) {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    Recorder* r = nullptr;
    loadScene(engine, "S", [&](Scene& s) { r = &addRecorder(s.createObject("A"), journal, "a"); });
    // The load has already run awake and enable, but start is still pending at this point.
    r->setEnabled(false);
    // The frame skips the pending start of a disabled component without losing it: the start turns
    // up once the component is enabled again.
    engine.runFrame(kFrame);
    EXPECT_THAT(journal, ElementsAre("a.awake", "a.enable", "a.disable"));
    journal.clear();
    r->setEnabled(true);
    engine.runFrame(kFrame);
    // There is no second awake, since creation happened at load. Start and the first update then
    // share one frame.
    EXPECT_THAT(journal, ElementsAre("a.enable", "a.start", "a.update"));
}

TEST(Lifecycle, AComponentEnabledDuringTheFrameGetsItsFirstUpdateAfterItsStartNextFrame) {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    SceneObject* late = nullptr;
    loadScene(engine, "S", [&](Scene& s) {
        late = &s.createObject("Late");
        late->setActive(false);
        addRecorder(*late, journal, "late");
        Recorder& trigger = addRecorder(s.createObject("Trigger"), journal, "t");
        // The trigger turns Late on from inside an update, when the starts of that frame have
        // already run.
        trigger.onHook = [&](Recorder&, const std::string& hook) {
            if (hook == "update") late->setActive(true);
        };
    });
    engine.runFrame(kFrame);
    // Creation and enabling happen at once inside setActive, but Late gets no update in this
    // frame, because an update ahead of its start would break the hook order.
    EXPECT_THAT(journal, ElementsAre("t.awake", "t.enable", "t.start", "t.update", "late.awake", "late.enable"));
    journal.clear();
    engine.runFrame(kFrame);
    // Pending starts run before the updates, so late.start precedes t.update. The trigger
    // activates Late again here, which writes nothing because it is already active. Late updates
    // after the trigger although it was created first in the scene.
    EXPECT_THAT(journal, ElementsAre("late.start", "t.update", "late.update"));
}

TEST(Lifecycle, AHookThatThrowsIsLoggedWithComponentHookAndObjectAndTheFrameGoesOn) {
    std::vector<std::string> journal;
    Engine engine;
    LogCapture log(engine.log());
    loadScene(engine, "S", [&](Scene& s) {
        SceneObject& holder = s.createObject("Holder");
        Recorder& bad = addRecorder(s.createObject("Bad", &holder), journal, "bad");
        // The journal still shows bad.start and bad.update, so the recorder writes its entry
        // before it calls this function.
        bad.onHook = [](Recorder&, const std::string& hook) {
            if (hook == "update" || hook == "start") throw std::runtime_error("boom");
        };
        addRecorder(s.createObject("Good"), journal, "good");
    });
    // Two frames tell the hooks apart: a start that threw is not tried again and is logged once,
    // while update throws in both frames and is logged twice.
    engine.runFrames(2, kFrame);
    EXPECT_THAT(journal, ElementsAre("bad.awake", "good.awake", "bad.enable", "good.enable", "bad.start", "good.start",
                                     "bad.update", "good.update", "bad.update", "good.update"));
    // The object is named by its full path, Holder/Bad, not just by its own name.
    EXPECT_EQ(log.count("Exception in yt::test::Recorder.start on 'Holder/Bad': boom"), 1u);
    EXPECT_EQ(log.count("Exception in yt::test::Recorder.update on 'Holder/Bad': boom"), 2u);
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameWithDisableThenDestroyHooks) {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    SceneObject* victim = nullptr;
    loadScene(engine, "S", [&](Scene& s) {
        victim = &s.createObject("Victim");
        addRecorder(*victim, journal, "v");
        addRecorder(s.createObject("Child", victim), journal, "c");
        Recorder& killer = addRecorder(s.createObject("Killer"), journal, "k");
        // Destroy is called during the starts of the first frame, with the updates of that frame
        // still to come.
        killer.onHook = [&](Recorder&, const std::string& hook) {
            if (hook == "start") victim->destroy();
        };
    });
    // Handles are taken while both targets live, because the raw pointers cannot be used to ask
    // whether the objects are gone after the frame.
    Ref<SceneObject> ref(victim);
    Ref<Component> child(victim->child(0)->components()[0].get());
    journal.clear();
    engine.runFrame(kFrame);
    // Still there, and still updated, during the frame it was destroyed in.
    EXPECT_THAT(journal, ElementsAre("v.start", "c.start", "k.start", "v.update", "c.update", "k.update", "v.disable",
                                     "c.disable", "v.destroy", "c.destroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
    // Killer is the one root left; Child went together with its parent.
    EXPECT_EQ(engine.scenes().activeScene()->roots().size(), 1u);
}

TEST(Lifecycle, DestroyWithADelayWaitsGameTimeAndHoldsAtTimeScaleZero) {
    Engine engine;
    SceneObject* o = nullptr;
    loadScene(engine, "S", [&](Scene& s) { o = &s.createObject("O"); });
    Ref<SceneObject> ref(o);
    o->destroy(0.5);
    engine.runFrames(20, kFrame);  // 1/3 s
    EXPECT_TRUE(ref);
    engine.time().setTimeScale(0);
    // Sixty frames are a full second of real time, which would be well past the delay if it did
    // not count game time.
    engine.runFrames(60, kFrame);
    EXPECT_TRUE(ref);
    engine.time().setTimeScale(1);
    // Together with the 20 frames before the pause this makes 30 frames, or 30/60 = 0.5 s.
    engine.runFrames(10, kFrame);  // passes 0.5 s of game time
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, AComponentThatDestroysItsOwnObjectWhileCreatedFinishesItsHookFirst) {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    loadScene(engine, "S", [&](Scene& s) {
        Recorder& self = addRecorder(s.createObject("Dup"), journal, "dup");
        self.onHook = [](Recorder& r, const std::string& hook) {
            // The object asks for its own destruction inside its first hook. It still goes through
            // enable, so that disable and destroy have their counterparts.
            if (hook == "awake") r.object().destroy();
        };
    });
    // Destroyed as soon as no hook is running, before any first frame.
    EXPECT_THAT(journal, ElementsAre("dup.awake", "dup.enable", "dup.disable", "dup.destroy"));
    EXPECT_TRUE(engine.scenes().activeScene()->roots().empty());
}

TEST(Lifecycle, OnlyComponentsWithAnEveryFrameHookJoinTheEveryFrameList) {
    // Idle overrides no hook, so it gives the engine nothing to call during a frame.
    struct Idle : Component {};
    struct Busy : Component {
        int frames = 0;
        void update() override { ++frames; }
    };
    Engine engine;
    Busy* busy = nullptr;
    loadScene(engine, "S", [&](Scene& s) {
        for (int i = 0; i < 5; ++i) s.createObject("idle").addComponent<Idle>();
        busy = &s.createObject("busy").addComponent<Busy>();
    });
    engine.runFrames(3, kFrame);
    // Six components are alive, but the five Idle ones are left out of the count.
    EXPECT_EQ(engine.everyFrameCount(), 1u);
    EXPECT_EQ(busy->frames, 3);
}

TEST(Lifecycle, FocusAndLowMemoryReachActiveComponentsAndRegisteredHandlers) {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    loadScene(engine, "S", [&](Scene& s) {
        addRecorder(s.createObject("On"), journal, "on");
        SceneObject& off = s.createObject("Off");
        // An object that starts inactive has not been created, so its recorder must receive none
        // of the notifications below.
        off.setActive(false);
        addRecorder(off, journal, "off");
    });
    int lowMemoryHandlers = 0;
    engine.lowMemory.connect([&] { ++lowMemoryHandlers; });
    journal.clear();
    // Focus and low memory reach the hooks directly; no frame is run in this test.
    engine.setFocus(false);
    engine.setFocus(true);
    engine.raiseLowMemory();
    EXPECT_THAT(journal, ElementsAre("on.unfocus", "on.focus", "on.lowmemory"));
    EXPECT_EQ(lowMemoryHandlers, 1);
}

}  // namespace
}  // namespace yt
