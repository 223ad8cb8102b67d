/*
 * Checks how objects are placed, turned, parented and found. The fixture loads an empty scene, and
 * the tests add objects to it and compare world and local values without running a frame, so
 * changes to a transform must be visible at once. Forward is +z and up is +y.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// Compares by component with a tolerance, because rotations leave small rounding errors in the
// results.
void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
    Engine engine;
    Scene* scene = nullptr;
    void SetUp() override { scene = &test::loadScene(engine, "S", [](Scene&) {}); }
};

TEST_F(TransformTest, ChildrenFollowTheirParentsPositionRotationAndScale) {
    SceneObject& parent = scene->createObject("P");
    SceneObject& child = scene->createObject("C", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by the
    // parent's (10, 0, 0), which gives 12 on x.
    child.transform().setLocalPosition({0, 0, 1});
    // Turning 90 degrees about y takes forward (+z) onto +x.
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});

    // The reverse path: the offset from the parent is (0, 0, -4), which turns back to (4, 0, 0)
    // and is divided by the scale of 2.
    child.transform().setPosition({10, 0, -4});
    expectNear(child.transform().localPosition(), {2, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementUnlessAskedNotTo) {
    SceneObject& a = scene->createObject("A");
    SceneObject& b = scene->createObject("B");
    SceneObject& o = scene->createObject("O");
    a.transform().setPosition({5, 0, 0});
    o.transform().setPosition({1, 2, 3});
    o.setParent(&a);
    expectNear(o.transform().position(), {1, 2, 3});
    EXPECT_EQ(a.child(0), &o);
    // With false the local position is kept instead. Under A it was (1, 2, 3) - (5, 0, 0) = (-4,
    // 2, 3), and B stands at the origin, so this becomes the world position.
    o.setParent(&b, false);
    expectNear(o.transform().position(), {-4, 2, 3});
    EXPECT_EQ(a.childCount(), 0u);
    EXPECT_EQ(o.path(), "B/O");
}

TEST_F(TransformTest, LookAtWithAZeroUpVectorTurnsTheForwardAxisOntoTheTarget) {
    SceneObject& o = scene->createObject("O");
    o.transform().setPosition({1, 0, 1});
    o.transform().lookAt({1, 0, 5}, Vector3::zero());
    expectNear(o.transform().forward(), {0, 0, 1});
    // Seen from (1, 0, 1) the target lies at (3, 4, 0), so the object also pitches upwards.
    o.transform().lookAt({4, 4, 1}, Vector3::zero());
    expectNear(o.transform().forward(), Vector3{3, 4, 0}.normalized());
    o.transform().lookAt({-5, 0, 1}, Vector3::zero());  // straight behind the world forward
    expectNear(o.transform().forward(), {-1, 0, 0});
    const Quaternion before = o.transform().rotation();
    // A zero-length direction cannot be normalized, so the call must leave the rotation exactly as
    // it was.
    o.transform().lookAt({1, 0, 1}, Vector3::zero());  // its own position: no direction
    EXPECT_EQ(o.transform().rotation(), before);
}

TEST_F(TransformTest, LookAtWithAnUpVectorKeepsTheObjectUpright) {
    SceneObject& o = scene->createObject("O");
    o.transform().lookAt({3, 0, 0});
    expectNear(o.transform().forward(), {1, 0, 0});
    expectNear(o.transform().up(), {0, 1, 0});
}

TEST_F(TransformTest, RotateTurnsAboutTheObjectsOwnAxes) {
    SceneObject& o = scene->createObject("O");
    o.transform().setLocalEulerAngles({0, 90, 0});
    o.transform().rotate({90, 0, 0});  // pitch about its own x, which now points along world -z
    expectNear(o.transform().forward(), {0, -1, 0});
    // At a pitch of 90 degrees yaw and roll turn about the same axis, so many angle triples
    // describe this rotation. The one expected has no roll.
    expectNear(o.transform().localEulerAngles(), {90, 90, 0}, 1e-2f);
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnDescendant) {
    LogCapture log(engine.log());
    SceneObject& a = scene->createObject("A");
    SceneObject& b = scene->createObject("B", &a);
    // Accepting this would close a loop between A and B. The call is refused with one error line,
    // and both keep the parents they had.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(TransformTest, FindsObjectsByPathAndChildrenByIndex) {
    SceneObject& canvas = scene->createObject("Canvas");
    scene->createObject("Win_Panel", &canvas);
    // Two roots share a name, so find must go on to the second Canvas when the first has no
    // matching child.
    SceneObject& second = scene->createObject("Canvas");
    SceneObject& pause = scene->createObject("Pause_Panel", &second);
    EXPECT_EQ(scene->find("Canvas/Pause_Panel"), &pause);
    EXPECT_EQ(scene->find("Canvas/Nothing"), nullptr);
    EXPECT_EQ(scene->find(""), nullptr);
    // An index past the last child gives null and is not an error.
    EXPECT_EQ(canvas.child(1), nullptr);
    EXPECT_EQ(second.child(0), &pause);
}

}  // namespace
}  // namespace yt
