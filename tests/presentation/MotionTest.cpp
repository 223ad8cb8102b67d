/*
 * Runs motion components inside a real engine, one fixed-step frame at a time, and checks the
 * transform, anchored position or texture offset they leave behind. Each test builds a scene with
 * one object, sets the component's public fields, steps frames and compares the result with a
 * closed formula or an earlier sample. The main distinction under test is which motions follow
 * real time and which follow game time, which a time scale of 0 stops.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "presentation/RotateObject.h"
#include "presentation/scale_animation.h"
#include "presentation/textureOffset.h"
#include "support/TestScene.h"

namespace yt {
namespace {

class MotionTest : public ::testing::Test {
protected:
    Engine engine;
    // Must stay below engine: members are built in declaration order, and this one is built from
    // engine.log().
    LogCapture log{engine.log()};
    SceneObject* o = nullptr;
    RectTransform* rect = nullptr;

    // Sets o and rect as a side effect, so both are null until it runs. The RectTransform is added
    // before T, so it is already on the object when T arrives.
    template <class T>
    T& place() {
        T* made = nullptr;
        test::loadScene(engine, "Motion", [&](Scene& s) {
            o = &s.createObject("Sign");
            rect = &o->addComponent<RectTransform>();
            made = &o->addComponent<T>();
        });
        return *made;
    }
    void frames(int n, double step = test::kFrame) { engine.runFrames(n, step); }
};

TEST_F(MotionTest, ARotationGoesOnWhileTheGameIsPausedAndNotAtSpeedZero) {
    auto& r = place<RotateObject>();
    r.y = 90;
    r.speed = 1;
    engine.time().setTimeScale(0);
    frames(60);  // one second of real time
    // 90 degrees at speed 1 over 60 frames makes one second's turn, 90. The second check expects
    // the same angle, since speed 0 adds nothing.
    EXPECT_NEAR(o->transform().localEulerAngles().y, 90, 0.05);
    r.speed = 0;
    frames(60);
    EXPECT_NEAR(o->transform().localEulerAngles().y, 90, 0.05);
}

TEST_F(MotionTest, WithEveryMotionOffTheElementIsLeftAlone) {
    place<scale_animation>();
    rect->anchoredPosition = {3, 4};
    frames(30);
    EXPECT_EQ(rect->anchoredPosition.x, 3);
    EXPECT_EQ(rect->anchoredPosition.y, 4);
    EXPECT_EQ(o->transform().localScale().x, 1);
}

TEST_F(MotionTest, WhilePausedTheBobGoesOnAndThePulseSwayAndSwingFreeze) {
    auto& a = place<scale_animation>();
    a.animate_scale = a.animate_updown = a.animate_horizontal = a.infinte_circle = true;
    frames(20);
    engine.time().setTimeScale(0);
    // Steps once under the pause before sampling, so the baseline holds no movement from the last
    // running frame.
    frames(1);
    const Vector3 scale = o->transform().localScale();
    const Vector2 at = rect->anchoredPosition;
    frames(20);
    EXPECT_EQ(o->transform().localScale().x, scale.x);
    EXPECT_EQ(rect->anchoredPosition.x, at.x);  // sway and swing hold x
    EXPECT_NE(rect->anchoredPosition.y, at.y);  // the bob, on real time, does not
}

TEST_F(MotionTest, AFrameLongerThanATenthOfASecondJumpsToTheTarget) {
    auto& a = place<scale_animation>();
    a.animate_updown = true;
    frames(1);
    frames(1, 0.25);
    // Read after the long frame, because the target is computed from the time that frame ends on.
    const float U = static_cast<float>(engine.time().realTime());
    EXPECT_NEAR(rect->anchoredPosition.y, std::abs(10 * std::sin(U * 3)), 1e-4);
}

TEST_F(MotionTest, TheSwingStaysOnItsQuarterCircleAfterALongFrame) {
    auto& a = place<scale_animation>();
    a.infinte_circle = true;
    frames(1, 0.06);  // over 0.05 s: the blend is 1
    const auto T = static_cast<float>(engine.time().time());
    // With both absolute values, x and y stay within 0 to 10 and x² + y² = 100. For T = 0.06 the
    // point is about (1.79, 9.84).
    EXPECT_NEAR(rect->anchoredPosition.x, std::abs(10 * std::sin(T * 3)), 1e-4);
    EXPECT_NEAR(rect->anchoredPosition.y, std::abs(10 * std::cos(T * 3)), 1e-4);
}

TEST_F(MotionTest, APulseDividedByZeroIsReportedOnceAndMovesNothing) {
    auto& a = place<scale_animation>();
    a.animate_scale = true;
    a.scale_size = 0;
    frames(30);
    const Vector3 s = o->transform().localScale();
    EXPECT_TRUE(std::isfinite(s.x));
    EXPECT_EQ(s.x, 1);
    // Comparing the whole list over 30 frames catches a repeated message as well as any other
    // error.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"scale_animation on Sign: scale_size is 0; no pulse"});
}

TEST_F(MotionTest, TheTextureScrollsWithGameTimeAndStopsWhilePaused) {
    test::loadScene(engine, "Sign", [&](Scene& s) {
        o = &s.createObject("Sign");
        o->addComponent<Renderer>();
        o->addComponent<textureOffset>();
    });
    frames(60);
    Renderer& r = *o->getComponent<Renderer>();
    const auto T = static_cast<float>(engine.time().time());
    // After 60 frames T is about 1, so x is near -0.1.
    EXPECT_NEAR(r.material().textureOffset("_MainTex").x, -0.1f * T, 1e-5);
    EXPECT_EQ(r.material().textureOffset("_MainTex").y, 0);
    engine.time().setTimeScale(0);
    const float held = r.material().textureOffset("_MainTex").x;
    frames(30);
    EXPECT_EQ(r.material().textureOffset("_MainTex").x, held);
}

}  // namespace
}  // namespace yt
