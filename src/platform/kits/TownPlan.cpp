#include "platform/kits/TownPlan.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/ClearanceGrid.h"
#include "platform/kits/RoadMap.h"
#include "platform/kits/SceneTown.h"
#include "platform/ui/Look.h"
#include "platform/ui/Model.h"
#include "platform/ui/Preview.h"

namespace yt {

namespace {
constexpr int kCloseHouses = 8;       // round behind where a street begins
constexpr float kCloseRadius = 22;    // metres from its start
constexpr float kCloseSpread = 105;   // degrees either side of straight behind

// A small deterministic generator (splitmix64), seeded by the roads.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 40) / 16777216.0f; }
    bool chance(float p) { return uniform(0, 1) < p; }
};

std::uint64_t seedOf(const RoadSegment& r) {
    const auto bits = [](float f) { return static_cast<std::uint64_t>(std::llround(f * 16)); };
    return bits(r.start.x) * 73856093ull ^ bits(r.start.y) * 19349663ull ^ bits(r.length) * 83492791ull;
}

float distanceToSegment(glm::vec2 p, const RoadSegment& r) {
    const float t = std::clamp(glm::dot(p - r.start, r.direction), 0.0f, r.length);
    return glm::length(p - (r.start + r.direction * t));
}

bool usable(const RoadSegment& r) {
    return r.length > 0.5f && std::isfinite(r.length) && r.length < 5000 && std::isfinite(r.start.x) &&
           std::isfinite(r.start.y) && std::abs(glm::length(r.direction) - 1) < 1e-3f;
}

// The streets of a grid under the flights: lines along x and along z, half a
// spacing off the whole multiples (a level's first row starts on one), each
// as long as the ground under the flights it crosses; lines of two flights
// that overlap are one street.
std::vector<RoadSegment> streetsUnder(const std::vector<RoadSegment>& flights) {
    struct Span {
        bool alongZ;
        long line;
        float from, to;
    };
    std::vector<Span> spans;
    const float s = TownPlan::kGridSpacing;
    for (const RoadSegment& f : flights) {
        if (!usable(f)) continue;
        const glm::vec2 lo = glm::min(f.start, f.end()) - TownPlan::kUnderFlight;
        const glm::vec2 hi = glm::max(f.start, f.end()) + TownPlan::kUnderFlight;
        for (long k = std::lround(std::ceil(lo.x / s - 0.5f)); (static_cast<float>(k) + 0.5f) * s <= hi.x; ++k)
            spans.push_back({true, k, lo.y, hi.y});
        for (long k = std::lround(std::ceil(lo.y / s - 0.5f)); (static_cast<float>(k) + 0.5f) * s <= hi.y; ++k)
            spans.push_back({false, k, lo.x, hi.x});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.alongZ != b.alongZ ? a.alongZ : a.line != b.line ? a.line < b.line : a.from < b.from;
    });
    std::vector<RoadSegment> streets;
    for (std::size_t i = 0; i < spans.size();) {
        Span merged = spans[i++];
        for (; i < spans.size() && spans[i].alongZ == merged.alongZ && spans[i].line == merged.line && spans[i].from <= merged.to; ++i)
            merged.to = std::max(merged.to, spans[i].to);
        const float at = (static_cast<float>(merged.line) + 0.5f) * s;
        if (merged.alongZ)
            streets.push_back({{at, merged.from}, {0, 1}, 8, merged.to - merged.from});
        else
            streets.push_back({{merged.from, at}, {1, 0}, 8, merged.to - merged.from});
    }
    return streets;
}

float yawFacing(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d = to - from;
    return glm::degrees(std::atan2(d.x, d.y));  // 0 faces +z, 90 faces +x
}
}  // namespace

float Placement::radius() const {
    switch (prop) {
    case Prop::House: return 5.2f * scale;
    case Prop::Tree: return 2.0f * scale;
    case Prop::Lamp: return 0.4f;
    case Prop::Snowman: return 0.8f;
    case Prop::Fence: return 2.0f;
    }
    return 1;
}

float TownPlan::distanceToRoad(glm::vec2 p) const {
    float best = 1e30f;
    for (const RoadSegment& r : roads_) best = std::min(best, distanceToSegment(p, r));
    return best;
}

const TownPlan& TownPlan::of(Engine& engine) { return SceneTown::of(engine).plan(); }

TownPlan TownPlan::planOf(Engine& engine) {
    std::vector<RoadSegment> roads, flights;
    std::vector<glm::vec2> marks;
    engine.forEachLiveObject([&](const SceneObject& o) {
        if (o.getComponent<Model>() && Preview::holds(o)) return;
        const Look* look = o.getComponent<Look>();
        const Vector3 at = o.transform().position();
        if (look && look->shape == LookShape::Road) {
            // Where the drivers feel road is where the road is laid; a road in
            // the air is a way flown (a fly level's coins): the town is built
            // under it, not along it.
            if (const std::optional<Road> r = RoadMap::roadOf(o))
                (at.y > kAboveGround ? flights : roads)
                    .push_back({{r->start.x, r->start.y}, {r->direction.x, r->direction.y}, r->width, r->length});
        } else if ((look || o.getComponent<Model>()) && at.y < kMarkHeight) {
            marks.emplace_back(at.x, at.z);
        }
    });
    if (roads.empty()) {
        roads.push_back({{0, -150}, {0, 1}, 8, 300});
        roads.push_back({{-150, 0}, {1, 0}, 8, 300});
    }
    return generate(roads, marks, flights);
}

TownPlan TownPlan::generate(const std::vector<RoadSegment>& roads, const std::vector<glm::vec2>& marks,
                            const std::vector<RoadSegment>& flights) {
    TownPlan plan;
    for (const RoadSegment& r : roads)
        if (usable(r)) plan.roads_.push_back(r);
    const std::size_t driven = plan.roads_.size();
    for (const RoadSegment& r : streetsUnder(flights)) plan.roads_.push_back(r);
    // Each candidate is tested against the roads, marks and placements near
    // it alone; the tests are the same as against all of them.
    ClearanceGrid near;
    using Kind = ClearanceGrid::Kind;
    for (std::uint32_t i = 0; i < plan.roads_.size(); ++i) {
        const RoadSegment& r = plan.roads_[i];
        near.add({Kind::Road, i}, r.start, r.end(), r.width / 2 + kRoadClearance);
    }
    for (std::uint32_t i = 0; i < marks.size(); ++i) near.add({Kind::Mark, i}, marks[i], kMarkClearance);
    const auto place = [&](const Placement& p) {
        near.add({Kind::Placement, static_cast<std::uint32_t>(plan.placements_.size())}, {p.position.x, p.position.z},
                 p.radius());
        plan.placements_.push_back(p);
    };
    const auto tryPlace = [&](const Placement& p) {
        const glm::vec2 at(p.position.x, p.position.z);
        const float radius = p.radius();
        const bool blocked = near.any(at, radius, [&](ClearanceGrid::Entry e) {
            switch (e.kind) {
            case Kind::Road: {
                const RoadSegment& r = plan.roads_[e.index];
                return distanceToSegment(at, r) < r.width / 2 + kRoadClearance + radius;
            }
            case Kind::Mark: return glm::length(at - marks[e.index]) < kMarkClearance + radius;
            case Kind::Placement: {
                const Placement& q = plan.placements_[e.index];
                return glm::length(at - glm::vec2(q.position.x, q.position.z)) < q.radius() + radius;
            }
            }
            return false;
        });
        if (!blocked) place(p);
    };
    for (const RoadSegment& road : plan.roads_) {
        // The grid under a flight is built up between its streets, no woods.
        const bool grid = &road - plan.roads_.data() >= static_cast<std::ptrdiff_t>(driven);
        Random random{seedOf(road)};
        const glm::vec2 side(road.direction.y, -road.direction.x);  // right of the road's direction
        const float edge = road.width / 2;
        // Lamps along the edges, every 24 m, alternating sides.
        int k = 0;
        for (float t = 12; t < road.length; t += 24, ++k) {
            const float s = k % 2 ? 1.0f : -1.0f;
            const glm::vec2 at = road.start + road.direction * t + side * (s * (edge + 1.4f));
            // A lamp keeps off the marked places and the other roads, not off the props.
            const bool blocked = near.any(at, 0, [&](ClearanceGrid::Entry e) {
                if (e.kind == Kind::Mark) return glm::length(at - marks[e.index]) <= kMarkClearance;
                if (e.kind != Kind::Road || &plan.roads_[e.index] == &road) return false;
                const RoadSegment& other = plan.roads_[e.index];
                return distanceToSegment(at, other) <= other.width / 2 + 1;
            });
            if (!blocked) place({Prop::Lamp, {at.x, 0, at.y}, yawFacing(at, at - side * s), 1, 0});
        }
        // A row of houses on each side facing the road, gaps filled with trees.
        for (const float s : {-1.0f, 1.0f}) {
            for (float t = 8; t < road.length - 4; t += random.uniform(11, 15)) {
                const glm::vec2 along = road.start + road.direction * t;
                if (random.chance(0.72f)) {
                    const float scale = random.uniform(0.9f, 1.15f);
                    const glm::vec2 at = along + side * (s * (edge + kRoadClearance + 6.5f * scale + random.uniform(0, 2)));
                    tryPlace({Prop::House, {at.x, 0, at.y}, yawFacing(at, along), scale,
                              static_cast<std::uint8_t>(random.next() % 5)});
                } else {
                    const glm::vec2 at = along + side * (s * (edge + kRoadClearance + random.uniform(2.5f, 5)));
                    if (random.chance(0.25f))
                        tryPlace({Prop::Snowman, {at.x, 0, at.y}, yawFacing(at, along), 1, 0});
                    else
                        tryPlace({Prop::Tree, {at.x, 0, at.y}, random.uniform(0, 360), random.uniform(0.8f, 1.4f), 0});
                }
            }
            // Behind the houses, woods thinning out.
            for (float t = 0; !grid && t < road.length; t += random.uniform(5, 9)) {
                const glm::vec2 along = road.start + road.direction * t;
                const float out = edge + random.uniform(20, 60);
                const glm::vec2 at = along + side * (s * out) + road.direction * random.uniform(-3, 3);
                tryPlace({Prop::Tree, {at.x, 0, at.y}, random.uniform(0, 360), random.uniform(0.8f, 1.6f), 0});
            }
        }
    }
    // Where a road begins and no other road meets it (a level's start, where
    // its opening looks round), a close of houses round behind the start,
    // facing it, so the first look round is a Christmas street's end, not
    // open snow.
    for (std::size_t i = 0; i < driven; ++i) {
        const RoadSegment& road = plan.roads_[i];
        bool meets = false;
        for (std::size_t j = 0; j < driven; ++j)
            meets = meets || (j != i && distanceToSegment(road.start, plan.roads_[j]) < plan.roads_[j].width);
        if (meets) continue;
        Random random{seedOf(road) ^ 0xC105Eull};
        const glm::vec2 side(road.direction.y, -road.direction.x);
        for (int k = 0; k < kCloseHouses; ++k) {
            const float a = glm::radians(-kCloseSpread + 2 * kCloseSpread * static_cast<float>(k) / (kCloseHouses - 1));
            const glm::vec2 at = road.start + (-road.direction * std::cos(a) + side * std::sin(a)) *
                                                  (kCloseRadius + random.uniform(0, 2.5f));
            tryPlace({Prop::House, {at.x, 0, at.y}, yawFacing(at, road.start), random.uniform(0.9f, 1.1f),
                      static_cast<std::uint8_t>(random.next() % 5)});
        }
    }
    return plan;
}

}  // namespace yt
