#include <gtest/gtest.h>

#include "platform/kits/MiniMap.h"

namespace yt {
namespace {

// A map 160 across and 120 high (80 and 60 from its centre), marks kept 10 in
// from its edge.
struct MarkCase {
    const char* name;
    Vector2 goal;  // from the map's centre, x east, y north
    Vector2 at;    // where the mark goes
    bool onEdge;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class MiniMapMarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MiniMapMarkTest, AGoalOnTheMapIsMarkedWhereItIsAndOneBeyondOnTheEdgeItsWay) {
    const MarkCase& c = GetParam();
    const MiniMap::Mark mark = MiniMap::markOf(c.goal, {80, 60}, 10);
    EXPECT_EQ(mark.onEdge, c.onEdge);
    EXPECT_NEAR(mark.at.x, c.at.x, 1e-4);
    EXPECT_NEAR(mark.at.y, c.at.y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Goals, MiniMapMarkTest,
    ::testing::Values(MarkCase{"on_the_map", {30, -20}, {30, -20}, false},
                      MarkCase{"just_inside_the_margin", {70, 50}, {70, 50}, false},
                      MarkCase{"far_east", {700, 0}, {70, 0}, true},
                      MarkCase{"far_south", {0, -400}, {0, -50}, true},
                      // North-east, steeper than the map's corner: it meets the top edge.
                      MarkCase{"north_east_by_north", {100, 200}, {25, 50}, true},
                      // West and a little south: it meets the left edge on the line to the goal.
                      MarkCase{"west_by_south", {-280, -40}, {-70, -10}, true},
                      MarkCase{"in_the_corners_direction", {-140, 100}, {-70, 50}, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace yt
