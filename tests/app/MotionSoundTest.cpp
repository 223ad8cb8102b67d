/*
 * Pins down how loops such as bells, engine and wind follow a vehicle's motion. The first tests
 * call the pure curves, which turn a speed share, and for some clips a throttle or a flag, into a
 * volume and pitch. The fixture tests then go through MotionSound::shape, which picks the curve by
 * clip name and takes its inputs from the scene and the engine. Most expectations compare one
 * shape with another, so the curves can be retuned as long as their order and limits hold.
 */
#include <gtest/gtest.h>

#include "app/desktop/MotionSound.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/DrivingController.h"
#include "platform/kits/WalkingController.h"
#include "platform/physics/PhysicsBody.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using Kind = MotionSound::Kind;

TEST(MotionSound, TheClipsThatFollowMotionAreKnownByName) {
    const struct {
        const char* clip;
        Kind kind;
    } cases[] = {
        {"SledgeBells", Kind::Bells}, {"TruckEngine", Kind::Engine}, {"Wind", Kind::Wind},
        {"SnowSteps", Kind::Steps},   {"SnowPlough", Kind::Plough},  {"MenuMusic", Kind::Plain},
        {"", Kind::Plain},
    };
    for (const auto& c : cases) EXPECT_EQ(MotionSound::kindOf(c.clip), c.kind) << c.clip;
}

TEST(MotionSound, TheBellsAreSilentAtRestAndRingLouderAndQuickerWithSpeed) {
    EXPECT_EQ(MotionSound::bells(0).volume, 0);
    EXPECT_FLOAT_EQ(MotionSound::bells(1).volume, 1);
    // Both start at zero, so the first sample must already be audible. Each later one is held
    // against the sample before it, which demands a steady rise and not just a louder end.
    float volume = 0, pitch = 0;
    for (float s : {0.1f, 0.3f, 0.6f, 1.0f}) {
        const SoundShape shape = MotionSound::bells(s);
        EXPECT_GT(shape.volume, volume) << s;
        EXPECT_GT(shape.pitch, pitch) << s;
        volume = shape.volume;
        pitch = shape.pitch;
    }
    // A speed share above 1 must not push the volume past full.
    EXPECT_FLOAT_EQ(MotionSound::bells(3).volume, 1);  // past the top speed (downhill, pushed)
}

TEST(MotionSound, TheEngineIdlesWhenOnAndRevsWithThrottleAndSpeed) {
    EXPECT_EQ(MotionSound::engine(false, 0, 0).volume, 0);
    const SoundShape idle = MotionSound::engine(true, 0, 0);
    EXPECT_GT(idle.volume, 0.3f);
    EXPECT_LT(idle.pitch, 1);
    // Throttle raises the pitch at any one speed, and speed at any one throttle.
    for (float speed : {0.0f, 0.5f, 1.0f})
        EXPECT_GT(MotionSound::engine(true, speed, 1).pitch, MotionSound::engine(true, speed, 0).pitch) << speed;
    // The speeds differ while the throttle stays the same within each comparison, so a rise in
    // pitch can come from speed alone.
    for (float throttle : {0.0f, 1.0f})
        EXPECT_GT(MotionSound::engine(true, 0.8f, throttle).pitch, MotionSound::engine(true, 0.2f, throttle).pitch);
    EXPECT_LE(MotionSound::engine(true, 1, 1).volume, 1);
}

TEST(MotionSound, TheWindAlwaysBlowsAloftAndTheStepsOnlyWhileWalking) {
    EXPECT_GT(MotionSound::wind(0).volume, 0);
    EXPECT_GT(MotionSound::wind(1).volume, MotionSound::wind(0.3f).volume);
    EXPECT_EQ(MotionSound::steps(0).volume, 0);
    EXPECT_GT(MotionSound::steps(0.5f).volume, 0);
    EXPECT_GT(MotionSound::steps(1).pitch, MotionSound::steps(0.5f).pitch);  // quicker steps
}

TEST(MotionSound, TheSnowOffTheRoadHissesOnlyOffItAndLouderWithSpeed) {
    // Full speed is not enough without the flag, and the flag is not enough without speed.
    EXPECT_EQ(MotionSound::plough(false, 1).volume, 0);
    EXPECT_EQ(MotionSound::plough(true, 0).volume, 0);
    EXPECT_GT(MotionSound::plough(true, 0.25f).volume, 0);
    EXPECT_GT(MotionSound::plough(true, 0.5f).volume, MotionSound::plough(true, 0.25f).volume);
}

// A small road scene with one body, on the sledge. The pointers are filled while the scene is
// built, and the engine that holds it is a member, so each test starts with fresh objects.
class MotionSoundOnABody : public ::testing::Test {
protected:
    Engine engine;
    SceneObject* sledge = nullptr;
    SceneObject* bells = nullptr;  // a child of the sledge: the nearest body is the sledge's
    SceneObject* showroom = nullptr;
    PhysicsBody* body = nullptr;
    SceneObject* panel = nullptr;

    void SetUp() override {
        test::loadScene(engine, "Road", [&](Scene& s) {
            panel = &s.createObject("ControlPanel");
            sledge = &s.createObject("Sledge");
            body = &sledge->addComponent<PhysicsBody>();
            auto& driving = sledge->addComponent<DrivingController>();
            // Speeds in the tests below are shares of this value: 10 gives 0.5 and 4 gives 0.2.
            driving.topSpeed = 20;
            // Whether this panel is active decides if the vehicle counts as driven, which one test
            // uses to take the driver away.
            driving.controlPanel = panel;
            bells = &s.createObject("Bells", sledge);
            showroom = &s.createObject("Showroom");
        });
    }
};

TEST_F(MotionSoundOnABody, ItReadsTheSpeedOfTheNearestBodyAgainstItsTopSpeed) {
    body->velocity = {0, 0, 10};  // half of 20
    EXPECT_EQ(MotionSound::shape("SledgeBells", *bells, engine), MotionSound::bells(0.5f));
    // The same clip on the same object falls silent, so the speed is read anew at each call.
    body->velocity = {};
    EXPECT_EQ(MotionSound::shape("SledgeBells", *bells, engine).volume, 0);
    // Without a body anywhere above it, a loop plays as it is; so does a clip that follows nothing.
    EXPECT_EQ(MotionSound::shape("SledgeBells", *showroom, engine), SoundShape{});
    EXPECT_EQ(MotionSound::shape("MenuMusic", *bells, engine), SoundShape{});
}

TEST_F(MotionSoundOnABody, TheThrottleCountsOnlyWhileTheVehicleIsDriven) {
    // The throttle is set once and stays at 1 for the whole test, so the later changes come from
    // the panel and the speed.
    ControlInput::of(engine).throttle = 1;
    EXPECT_EQ(MotionSound::shape("TruckEngine", *sledge, engine), MotionSound::engine(true, 0, 1));
    panel->setActive(false);  // Santa not at the wheel: the engine is off at rest
    EXPECT_EQ(MotionSound::shape("TruckEngine", *sledge, engine).volume, 0);
    body->velocity = {0, 0, 4};  // still rolling
    // 4 of 20 is 0.2. The engine counts as on because the body moves, but the throttle is passed
    // as 0 although the input still holds 1.
    EXPECT_EQ(MotionSound::shape("TruckEngine", *sledge, engine), MotionSound::engine(true, 0.2f, 0));
}

TEST_F(MotionSoundOnABody, WithGameTimeStoppedNothingThatFollowsMotionSounds) {
    // Top speed, so that the bells' silence below comes from the stopped time and not from a body
    // at rest.
    body->velocity = {0, 0, 20};
    engine.time().setTimeScale(0);  // paused, or the win
    for (const char* clip : {"SledgeBells", "TruckEngine", "Wind", "SnowSteps", "SnowPlough"})
        EXPECT_EQ(MotionSound::shape(clip, *sledge, engine).volume, 0) << clip;
}

}  // namespace
}  // namespace yt
