/*
 * Checks the town that TownPlan::generate builds from road segments and marked places. Most tests
 * run over the same four road layouts and judge the resulting placements on the ground plane:
 * clear of roads and marks, clear of each other, and identical when generated twice. The last two
 * use single roads, to check which way houses face and that senseless roads are dropped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "render/TownPlan.h"

namespace yt::render {
namespace {

// Heading 0 runs along +z and 90 along +x, so road({-100, 0}, 90, 200) ends at (100, 0).
RoadSegment road(glm::vec2 start, float headingDegrees, float length, float width = 9) {
    const float a = glm::radians(headingDegrees);
    return {start, {std::sin(a), std::cos(a)}, width, length};
}

glm::vec2 ground(const Placement& p) { return {p.position.x, p.position.z}; }

struct Layout {
    std::string name;
    std::vector<RoadSegment> roads;
    std::vector<glm::vec2> marks;
};

// Levels as the scene lays them out: a stretch to the pickup, a turn, a
// stretch to the door; the marks are the starts, stops, pickup and door.
std::vector<Layout> layouts() {
    // The second road begins where the first ends: 150 long at heading 0 from the origin is (0,
    // 150).
    const RoadSegment a = road({0, 0}, 0, 150), b = road({0, 150}, 60, 160);
    const RoadSegment c = road({1000, 0}, -30, 150), d = road(c.end(), -95, 160);
    return {
        {"a straight road", {road({0, 0}, 0, 200)}, {{0, 0}, {-6, -4}, {0, 100}}},
        {"a turn of sixty degrees", {a, b}, {{0, 0}, {-6, -4}, {0, 150}, b.end()}},
        {"a sharp turn back", {c, d}, {{1000, 0}, c.end(), d.end()}},
        {"two roads crossing", {road({-100, 0}, 90, 200), road({0, -100}, 0, 200)}, {{0, 0}}},
    };
}

TEST(TownPlan, NothingStandsOnARoadOrOnAMarkedPlace) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        const TownPlan plan = TownPlan::generate(layout.roads, layout.marks);
        int houses = 0, trees = 0, lamps = 0;
        for (const Placement& p : plan.placements()) {
            houses += p.prop == Prop::House;
            trees += p.prop == Prop::Tree;
            lamps += p.prop == Prop::Lamp;
            for (glm::vec2 m : layout.marks) EXPECT_GE(glm::length(ground(p) - m), TownPlan::kMarkClearance);
            // Lamps stand at the roadside, off the surface; everything else beyond the corridor.
            const float needed = p.prop == Prop::Lamp ? 4.5f + p.radius() : 4.5f + TownPlan::kRoadClearance + p.radius();
            // The 4.5 is half of road()'s default width of 9, so a layout with another width needs
            // another figure here. The small addend absorbs float rounding.
            EXPECT_GE(plan.distanceToRoad(ground(p)) + 1e-3f, needed) << "a placement at " << p.position.x << ", " << p.position.z;
        }
        // Without these minimums an empty town would pass the loop above.
        EXPECT_GT(houses, 10);
        EXPECT_GT(trees, 20);
        EXPECT_GT(lamps, 4);
    }
}

TEST(TownPlan, NoTwoPropsOverlap) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        const std::vector<Placement> all = TownPlan::generate(layout.roads, layout.marks).placements();
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                // Only lamp pairs are exempt; a lamp is still held apart from houses and trees.
                if (all[i].prop == Prop::Lamp && all[j].prop == Prop::Lamp) continue;
                EXPECT_GE(glm::length(ground(all[i]) - ground(all[j])) + 1e-3f, all[i].radius() + all[j].radius());
            }
    }
}

TEST(TownPlan, TheSameRoadsAlwaysGiveTheSameTown) {
    for (const Layout& layout : layouts()) {
        const TownPlan first = TownPlan::generate(layout.roads, layout.marks);
        const TownPlan second = TownPlan::generate(layout.roads, layout.marks);
        // A fatal check, since the loop indexes both lists by the first one's size.
        ASSERT_EQ(first.placements().size(), second.placements().size()) << layout.name;
        for (std::size_t i = 0; i < first.placements().size(); ++i) {
            EXPECT_EQ(first.placements()[i].position, second.placements()[i].position);
            EXPECT_EQ(first.placements()[i].yaw, second.placements()[i].yaw);
        }
    }
}

TEST(TownPlan, HousesFaceTheirRoad) {
    const RoadSegment r = road({0, 0}, 30, 200);
    const TownPlan plan = TownPlan::generate({r}, {});
    int houses = 0;
    for (const Placement& p : plan.placements()) {
        if (p.prop != Prop::House) continue;
        ++houses;
        const glm::vec2 front(std::sin(glm::radians(p.yaw)), std::cos(glm::radians(p.yaw)));
        // The clamp keeps the nearest point on the segment: a house level with 230 on this road of
        // 200 is measured to the road's end.
        const float t = glm::clamp(glm::dot(ground(p) - r.start, r.direction), 0.0f, r.length);
        const glm::vec2 toRoad = glm::normalize(r.start + r.direction * t - ground(p));
        // A cosine of 0.95 allows about 18 degrees off.
        EXPECT_GT(glm::dot(front, toRoad), 0.95f);
    }
    EXPECT_GT(houses, 10);
}

TEST(TownPlan, RoadsThatMakeNoSenseAreLeftOut) {
    // In turn: zero length, a length that is not a number, no direction, and an absurdly long
    // road.
    const RoadSegment bad[] = {road({0, 0}, 0, 0), road({0, 0}, 0, NAN), {{0, 0}, {0, 0}, 9, 100}, road({0, 0}, 0, 1e9f)};
    for (const RoadSegment& r : bad) EXPECT_TRUE(TownPlan::generate({r}, {}).roads().empty());
}

}  // namespace
}  // namespace yt::render
