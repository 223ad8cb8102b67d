#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/kits/ClearanceGrid.h"

namespace yt {
namespace {

struct Kept {
    const char* name;
    glm::vec2 a, b;
    float reach;
};

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float l2 = glm::dot(ab, ab);
    const float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

TEST(ClearanceGrid, EveryEntryWhoseKeptGroundReachesAQueryIsOffered) {
    const std::vector<Kept> kept = {
        {"a point", {3, 5}, {3, 5}, 9},
        {"a short road along x", {-20, -4}, {40, -4}, 7.5f},
        {"a long road at a slant", {-300, 200}, {700, 950}, 7.5f},
        {"a wide road", {100, -100}, {100, 60}, 34},
        {"a house on a cell's corner", {16, 16}, {16, 16}, 6},
        {"a mark far off", {-5000, 7000}, {-5000, 7000}, 9},
    };
    ClearanceGrid grid;
    for (std::uint32_t i = 0; i < kept.size(); ++i)
        grid.add({ClearanceGrid::Kind::Road, i}, kept[i].a, kept[i].b, kept[i].reach);
    std::mt19937 random(7);
    const auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(random()) / 4294967296.0f; };
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.name);
        const glm::vec2 lo = glm::min(k.a, k.b) - (k.reach + 8), hi = glm::max(k.a, k.b) + (k.reach + 8);
        int reached = 0;
        for (int n = 0; n < 20000; ++n) {
            const glm::vec2 at(uniform(lo.x, hi.x), uniform(lo.y, hi.y));
            const float radius = uniform(0, 6.5f);
            std::set<std::uint32_t> offered;
            grid.any(at, radius, [&](ClearanceGrid::Entry e) {
                offered.insert(e.index);
                return false;
            });
            for (std::uint32_t i = 0; i < kept.size(); ++i)
                if (distanceToSegment(at, kept[i].a, kept[i].b) <= kept[i].reach + radius) {
                    ++reached;
                    ASSERT_TRUE(offered.count(i)) << kept[i].name << " missed from " << at.x << ", " << at.y << " r " << radius;
                }
        }
        EXPECT_GT(reached, 500) << "the samples reach the kept ground";
    }
}

TEST(ClearanceGrid, GroundFarFromEveryEntryIsOfferedNothingAndAHitEndsTheSearch) {
    ClearanceGrid grid;
    grid.add({ClearanceGrid::Kind::Mark, 0}, {0, 0}, 9);
    grid.add({ClearanceGrid::Kind::Placement, 1}, {2, 0}, 3);
    int offers = 0;
    EXPECT_FALSE(grid.any({200, 200}, 6, [&](ClearanceGrid::Entry) {
        ++offers;
        return false;
    }));
    EXPECT_EQ(offers, 0);
    EXPECT_TRUE(grid.any({1, 1}, 1, [&](ClearanceGrid::Entry) {
        ++offers;
        return true;
    }));
    EXPECT_EQ(offers, 1);
}

}  // namespace
}  // namespace yt
