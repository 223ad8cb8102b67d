#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/kits/TownPlan.h"

namespace yt {
namespace {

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
    const RoadSegment a = road({0, 0}, 0, 150), b = road({0, 150}, 60, 160);
    const RoadSegment c = road({1000, 0}, -30, 150), d = road(c.end(), -95, 160);
    return {
        {"a straight road", {road({0, 0}, 0, 200)}, {{0, 0}, {-6, -4}, {0, 100}}},
        {"a turn of sixty degrees", {a, b}, {{0, 0}, {-6, -4}, {0, 150}, b.end()}},
        {"a sharp turn back", {c, d}, {{1000, 0}, c.end(), d.end()}},
        {"two roads crossing", {road({-100, 0}, 90, 200), road({0, -100}, 0, 200)}, {{0, 0}}},
        {"a wide road at a slant far from the origin", {road({-3000, 2500}, 37, 900, 40)}, {{-3000, 2500}}},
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
            EXPECT_GE(plan.distanceToRoad(ground(p)) + 1e-3f, needed) << "a placement at " << p.position.x << ", " << p.position.z;
        }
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
                if (all[i].prop == Prop::Lamp && all[j].prop == Prop::Lamp) continue;
                EXPECT_GE(glm::length(ground(all[i]) - ground(all[j])) + 1e-3f, all[i].radius() + all[j].radius());
            }
    }
}

TEST(TownPlan, TheSameRoadsAlwaysGiveTheSameTown) {
    for (const Layout& layout : layouts()) {
        const TownPlan first = TownPlan::generate(layout.roads, layout.marks);
        const TownPlan second = TownPlan::generate(layout.roads, layout.marks);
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
        const float t = glm::clamp(glm::dot(ground(p) - r.start, r.direction), 0.0f, r.length);
        const glm::vec2 toRoad = glm::normalize(r.start + r.direction * t - ground(p));
        EXPECT_GT(glm::dot(front, toRoad), 0.95f);
    }
    EXPECT_GT(houses, 10);
}

TEST(TownPlan, HousesCloseRoundBehindWhereAStreetBeginsButNotWhereItTurns) {
    // A level's start, with Santa and the vehicle marked on it, and the turn
    // at its pickup, where the next stretch begins.
    const RoadSegment a = road({0, 0}, 0, 150), b = road({0, 150}, 60, 160);
    const TownPlan plan = TownPlan::generate({a, b}, {{0, 0}, {-6, -4}, {0, 150}});
    int behindStart = 0;
    for (const Placement& p : plan.placements()) {
        if (p.prop != Prop::House) continue;
        const glm::vec2 at = ground(p);
        if (glm::dot(at - a.start, a.direction) < -3 && glm::length(at - a.start) < 30) {
            ++behindStart;
            const glm::vec2 facing(std::sin(glm::radians(p.yaw)), std::cos(glm::radians(p.yaw)));
            EXPECT_GT(glm::dot(facing, glm::normalize(a.start - at)), 0.95f) << "facing the start";
        }
        // Nothing closes round the turn: none of its houses faces the place
        // the next stretch begins from round it.
        const glm::vec2 front(std::sin(glm::radians(p.yaw)), std::cos(glm::radians(p.yaw)));
        const float fromTurn = glm::length(at - b.start);
        if (fromTurn > 21 && fromTurn < 25) {
            EXPECT_LT(glm::dot(front, glm::normalize(b.start - at)), 0.99f) << "a house at " << at.x << ", " << at.y;
        }
    }
    EXPECT_GE(behindStart, 4);
}

float distanceToSegment(glm::vec2 p, const RoadSegment& r) {
    const float t = glm::clamp(glm::dot(p - r.start, r.direction), 0.0f, r.length);
    return glm::length(p - (r.start + r.direction * t));
}

TEST(TownPlan, UnderAFlightTheStreetsAreTheTownsOwnAndNoneTracesTheWayFlown) {
    // A fly level's two rows of coins: up the z axis from a level's origin
    // (where the grid would start), then off at fifty degrees; and a level's
    // rows a thousand metres on.
    const RoadSegment up = road({0, 0}, 0, 150), off = road({0, 200}, 50, 150), far = road({1000, 0}, -20, 150);
    const std::vector<RoadSegment> flights = {up, off, far};
    const TownPlan plan = TownPlan::generate({}, {}, flights);
    ASSERT_FALSE(plan.roads().empty());
    for (const RoadSegment& street : plan.roads())
        for (const RoadSegment& f : flights) {
            // A street may cross a flight, never run along under it.
            const float along = std::abs(glm::dot(street.direction, f.direction));
            if (along < 0.95f) continue;
            for (float t = 0; t <= f.length; t += 10)
                EXPECT_GT(distanceToSegment(f.start + f.direction * t, street), 12) << "a street along a flight";
        }
    for (const RoadSegment& f : flights) {
        // Roofs under every flight, all the way along it.
        for (float t = 0; t <= f.length; t += 30) {
            const glm::vec2 at = f.start + f.direction * t;
            int near = 0;
            for (const Placement& p : plan.placements()) near += p.prop == Prop::House && glm::length(ground(p) - at) < 35;
            EXPECT_GE(near, 2) << "houses below " << at.x << ", " << at.y;
        }
    }
    // The same flights give the same streets; overlapping ground is one grid.
    const TownPlan again = TownPlan::generate({}, {}, flights);
    ASSERT_EQ(again.roads().size(), plan.roads().size());
    for (std::size_t i = 0; i < plan.roads().size(); ++i) EXPECT_EQ(again.roads()[i].start, plan.roads()[i].start);
    for (std::size_t i = 0; i < plan.roads().size(); ++i)
        for (std::size_t j = i + 1; j < plan.roads().size(); ++j) {
            const RoadSegment &a = plan.roads()[i], &b = plan.roads()[j];
            const bool sameLine = a.direction == b.direction && (a.direction.x == 0 ? a.start.x == b.start.x : a.start.y == b.start.y);
            if (!sameLine) continue;
            const float a0 = glm::dot(a.start, a.direction), b0 = glm::dot(b.start, b.direction);
            EXPECT_TRUE(a0 + a.length < b0 || b0 + b.length < a0) << "two streets on one line overlap";
        }
}

TEST(TownPlan, RoadsThatMakeNoSenseAreLeftOut) {
    const RoadSegment bad[] = {road({0, 0}, 0, 0), road({0, 0}, 0, NAN), {{0, 0}, {0, 0}, 9, 100}, road({0, 0}, 0, 1e9f)};
    for (const RoadSegment& r : bad) EXPECT_TRUE(TownPlan::generate({r}, {}).roads().empty());
}

}  // namespace
}  // namespace yt
