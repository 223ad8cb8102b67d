/*
 * Checks how a frame's atmosphere and camera are taken from components in the scene. Each test
 * adds objects, calls build() and reads the result; later builds in the same test show what
 * follows from switching an object or component off.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/kits/FollowCamera.h"
#include "platform/ui/ChaseRig.h"
#include "platform/ui/Environment.h"
#include "render/FrameBuilder.h"
#include "support/TestScene.h"

namespace yt::render {
namespace {

// The frame of a scene of the test's own: what the scene's look components make of it.
class FrameBuilderTest : public ::testing::Test {
protected:
    Engine engine;
    Scene* scene = nullptr;
    ModelLibrary models{std::filesystem::path(YT_SOURCE_DIR) / "content" / "models"};
    FrameBuilder builder{models};
    Frame frame;

    void SetUp() override { scene = &test::loadScene(engine, "S", [](Scene&) {}); }
    // Fills the one shared frame and returns a reference to it, so reading frame after build()
    // sees the same result, and the next build() overwrites it.
    const Frame& build() {
        builder.build(engine, 16.0f / 9.0f, frame);
        return frame;
    }
    Environment& environmentOn(SceneObject& o, Color zenith) {
        Environment& e = o.addComponent<Environment>();
        e.zenith = zenith;
        return e;
    }
};

TEST_F(FrameBuilderTest, WithoutAnEnvironmentTheWorldIsTheNightOfTheDefaults) {
    const Atmosphere night;
    EXPECT_EQ(build().atmosphere.zenith, night.zenith);
    EXPECT_EQ(frame.atmosphere.fogEnd, night.fogEnd);
}

TEST_F(FrameBuilderTest, ALevelsOwnEnvironmentIsDrawnOverItsScenesWhileTheLevelIsOn) {
    const Color dusk{0.5f, 0.2f, 0.3f, 1}, aurora{0.1f, 0.6f, 0.4f, 1};
    SceneObject& level = scene->createObject("Level");
    SceneObject& levelSky = scene->createObject("Sky", &level);
    // The level's is found before the scene's in scene order: depth decides, not order.
    Environment& own = environmentOn(levelSky, aurora);
    // This sky is on a root object, while the level's is one step deeper. Its fogEnd of 400 also
    // reveals any mixing: with the level's sky in force, fogEnd must stay at the default.
    environmentOn(scene->createObject("Environment"), dusk).fogEnd = 400;
    EXPECT_EQ(build().atmosphere.zenith, aurora);
    EXPECT_EQ(frame.atmosphere.fogEnd, Atmosphere{}.fogEnd) << "the level's whole, not mixed with the scene's";
    level.setActive(false);
    EXPECT_EQ(build().atmosphere.zenith, dusk);
    EXPECT_EQ(frame.atmosphere.fogEnd, 400);
    level.setActive(true);
    // The level is on again but its environment component is off, which must also fall back to the
    // scene's.
    own.setEnabled(false);
    EXPECT_EQ(build().atmosphere.zenith, dusk);
}

TEST_F(FrameBuilderTest, TheChaseCameraRidesWhereTheFollowedObjectsRigSays) {
    SceneObject& sledge = scene->createObject("Sledge");
    sledge.transform().setPosition({900, 0, 900});
    ChaseRig& rig = sledge.addComponent<ChaseRig>();
    rig.distance = 20;
    rig.height = 9;
    // Keeps the distance at exactly what the rig says, with no shortening for houses in the way.
    rig.pullIn = false;
    // The rig sits on the sledge, not on the camera; the camera's target list is what leads the
    // builder to it.
    scene->createObject("Camera").addComponent<FollowCamera>().targets = {&sledge};
    const CameraView& view = build().camera;
    // The sledge stands at height 0, so the eye's height is the rig's 9 itself.
    EXPECT_NEAR(view.eye.y, 9, 1e-3f);
    EXPECT_NEAR(glm::length(glm::vec2(view.eye.x - 900, view.eye.z - 900)), 20, 0.05f);
}

}  // namespace
}  // namespace yt::render
