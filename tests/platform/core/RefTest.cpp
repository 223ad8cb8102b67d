/*
 * Checks that a Ref, and a callback bound through one, notices when its target is destroyed.
 * Handles are taken on live objects, the targets are then removed by destroy or by a scene load,
 * and the handles must turn false instead of dangling. A survivor of a load must keep its handles
 * valid.
 */
#include <gtest/gtest.h>

#include "platform/core/Callback.h"
#include "platform/core/Engine.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using test::kFrame;
using test::loadScene;

struct Marker : Component {};

TEST(Ref, TurnsFalseWhenTheTargetIsDestroyedAndIsNotFooledByAReusedSlot) {
    Engine engine;
    SceneObject* o = nullptr;
    Scene& scene = loadScene(engine, "S", [&](Scene& s) { o = &s.createObject("O"); });
    Ref<SceneObject> ref(o);
    Ref<Marker> comp(&o->addComponent<Marker>());
    EXPECT_EQ(ref.get(), o);
    EXPECT_TRUE(comp);
    o->destroy();  // outside a frame: at once
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    // A dead handle differs from one that was set to nothing: it still remembers having had a
    // target.
    EXPECT_FALSE(ref.isUnset());

    // New objects take the freed slots; the old handles stay dead.
    SceneObject& again = scene.createObject("Again");
    again.addComponent<Marker>();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
}

TEST(Ref, TurnsFalseForEveryObjectOfAnUnloadedSceneButNotForSurvivors) {
    Engine engine;
    std::vector<Ref<SceneObject>> plain;
    Ref<SceneObject> survivor, survivorChild;
    loadScene(engine, "First", [&](Scene& s) {
        SceneObject& a = s.createObject("A");
        plain.emplace_back(&a);
        plain.emplace_back(&s.createObject("B", &a));
        SceneObject& keep = s.createObject("Keep");
        survivor = &keep;
        survivorChild = &s.createObject("KeepChild", &keep);
    });
    // Only the parent is marked, yet KeepChild survives too, because the mark carries the subtree
    // along into the persistent scene.
    survivor->markSurviveLoads();
    engine.scenes().registerScene("Second", [](Scene& s, std::string&) {
        s.createObject("C");
        return true;
    });
    engine.scenes().load("Second");
    for (const auto& r : plain) EXPECT_FALSE(r);
    ASSERT_TRUE(survivor);
    EXPECT_TRUE(survivorChild);
    EXPECT_EQ(&survivor->scene(), &engine.scenes().persistentScene());
    EXPECT_EQ(engine.scenes().activeSceneName(), "Second");
}

TEST(Ref, ACallbackBoundThroughAHandleIsSkippedOnceItsComponentIsGone) {
    struct BoundCounter : Component {
        int* calls = nullptr;
        void hit() { ++*calls; }
    };
    Engine engine;
    int calls = 0;
    SceneObject* o = nullptr;
    loadScene(engine, "S", [&](Scene& s) { o = &s.createObject("O"); });
    auto& c = o->addComponent<BoundCounter>();
    c.calls = &calls;
    std::function<void()> cb = bindMethod(&c, &BoundCounter::hit);
    cb();
    o->destroy();
    // The component is gone, so this call must do nothing and the count stays at 1. The counter
    // lives outside the component so that it can still be read.
    cb();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace yt
