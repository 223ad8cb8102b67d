#include <gtest/gtest.h>

#include "app/desktop/SteeringRamp.h"

namespace yt {
namespace {

// Steps of 1/100 s, so the times of the ramp fall on whole steps.
constexpr float kStep = 0.01f;

float hold(SteeringRamp& ramp, float keys, float seconds) {
    float v = ramp.value();
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) v = ramp.step(keys, kStep);
    return v;
}

struct RampCase {
    const char* name;
    float firstKeys, firstSeconds;   // held first
    float thenKeys, thenSeconds;     // then
    float expected;
};
void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }

class SteeringRampTest : public ::testing::TestWithParam<RampCase> {};

TEST_P(SteeringRampTest, KeySteeringRampsInAndComesBackInsteadOfSnapping) {
    const RampCase& c = GetParam();
    SteeringRamp ramp;
    hold(ramp, c.firstKeys, c.firstSeconds);
    EXPECT_NEAR(hold(ramp, c.thenKeys, c.thenSeconds), c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SteeringRampTest,
    ::testing::Values(
        // The first frame of a key is a small turn, not full lock.
        RampCase{"a_tap_turns_a_little", 0, 0, 1, 0.01f, 1 / 30.0f},
        RampCase{"halfway_in", 0, 0, 1, 0.15f, 0.5f},
        RampCase{"full_lock_after_the_ramp", 0, 0, -1, 0.3f, -1},
        RampCase{"held_on_it_stays_at_full_lock", 1, 0.3f, 1, 2, 1},
        RampCase{"let_go_it_comes_back_faster", 1, 0.3f, 0, 0.06f, 0.6f},
        RampCase{"let_go_it_rests_at_the_centre", -1, 0.3f, 0, 0.5f, 0},
        // Pressing the other way first brings it to the centre at the return pace, then ramps in.
        RampCase{"the_other_way_goes_through_the_centre", 1, 0.3f, -1, 0.15f, 0},
        RampCase{"the_other_way_then_ramps_in", 1, 0.3f, -1, 0.3f, -0.5f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SteeringRamp, ResetCentresTheWheelAndStepsOfNoTimeChangeNothing) {
    SteeringRamp ramp;
    hold(ramp, 1, 0.15f);
    EXPECT_FLOAT_EQ(ramp.step(1, 0), ramp.value());
    EXPECT_FLOAT_EQ(ramp.step(-1, -1), ramp.value());  // a clock that went back
    ramp.reset();
    EXPECT_EQ(ramp.value(), 0);
}

}  // namespace
}  // namespace yt
