/*
 * Checks the start of every level in the modes with a vehicle, and that the town's houses stop
 * that vehicle. The helpers measure in the ground plane, where a Vector2's y holds the world's z,
 * against a RoadMap and a SolidMap built from the loaded scene. The first test goes through ten
 * levels and looks at where the vehicle and Santa stand and face. The second drives the vehicle at
 * the nearest house and checks for overlap after every frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/kits/ControlInput.h"
#include "platform/kits/DrivingController.h"
#include "platform/kits/RoadMap.h"
#include "platform/kits/SolidMap.h"
#include "platform/math/Quaternion.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

// The modes that start with Santa on foot beside a vehicle on the road.
struct DrivenMode {
    AvailableMode mode;
    const char* levels;  // parent of the level roots
};
void PrintTo(const DrivenMode& c, std::ostream* os) { *os << modeName(c.mode); }

const DrivenMode kDriven[] = {
    {AvailableMode::SLEDGE_MODE, "Levels"},
    {AvailableMode::RACING_MODE, "RacingLevels"},
    {AvailableMode::TRUCK_MODE, "TruckLevels"},
};

class LevelStartsTest : public GamePlayTest, public ::testing::WithParamInterface<DrivenMode> {
protected:
    // The road `at` is on, nearest centre line first; null off every road.
    static const Road* roadUnder(const RoadMap& roads, Vector3 at) {
        // The result points at a road held by `roads`, so the caller must keep that map alive
        // while using it. The edge of a road counts as on it, and of two equally near roads the
        // earlier one stays.
        const Road* best = nullptr;
        for (const Road& r : roads.roads())
            if (r.distanceTo({at.x, at.z}) <= r.width / 2 && (!best || r.distanceTo({at.x, at.z}) < best->distanceTo({at.x, at.z})))
                best = &r;
        return best;
    }
    // Gives the cosine of the angle between the heading and the road, with any slope flattened out
    // first: 1 is along the road, 0 across it and -1 against it.
    static float alongRoad(const Road& road, const Transform& t) {
        Vector3 f = t.forward();
        f.y = 0;
        f = f.normalized();
        return f.x * road.direction.x + f.z * road.direction.y;
    }
    // The solids `body` stands in, as "x, z" of each.
    static std::string overlapping(const SolidMap& solids, const SceneObject& body) {
        std::string found;
        const std::optional<Footprint> feet = SolidMap::bodyOf(body);
        // A body without a footprint must not pass as standing free, so this returns text that
        // fails the callers' comparison with an empty string.
        if (!feet) return "no collider";
        for (const Footprint& s : solids.solids())
            if (feet->separation(s).length() > 0)
                found += " " + std::to_string(static_cast<int>(s.center.x)) + ", " + std::to_string(static_cast<int>(s.center.y));
        return found;
    }
};

TEST_P(LevelStartsTest, EveryVehicleStartsOnARoadFacingAlongItAndSantaBesideItLookingDownTheRoad) {
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameManager& gm = play(GetParam().mode, level);
        const SceneObject& vehicle = *gm.player.get();
        const RoadMap roads = RoadMap::of(engine);
        const SolidMap solids = SolidMap::of(engine);
        const Vector3 start = vehicle.transform().position();
        const Road* road = roadUnder(roads, start);
        // A failure is added and the loop goes on, so one bad level does not hide the others; the
        // checks below need a road.
        if (!road) { ADD_FAILURE() << "off the roads at " << start.x << ", " << start.z; continue; }
        // The cosine of 10 degrees is about 0.985. A vehicle facing the wrong way gives about -1
        // and fails too, as the sign is kept.
        EXPECT_GT(alongRoad(*road, vehicle.transform()), std::cos(10 * 3.14159265f / 180)) << "facing along its road, the way the route goes";
        EXPECT_EQ(overlapping(solids, vehicle), "") << "solids on the vehicle";
        // Santa stands beside it, looking down the road (so the camera behind
        // him does too) with the vehicle ahead of him in view.
        const SceneObject& santa = at("Santa");
        EXPECT_EQ(overlapping(solids, santa), "") << "solids on Santa";
        EXPECT_GT(alongRoad(*road, santa.transform()), std::cos(25 * 3.14159265f / 180)) << "Santa looks down the road";
        Vector3 toVehicle = start - santa.transform().position();
        toVehicle.y = 0;
        EXPECT_LT(toVehicle.magnitude(), 12) << "the vehicle is near";
        Vector3 facing = santa.transform().forward();
        facing.y = 0;
        // The cosine of 30 degrees is about 0.866. A vehicle 10 ahead and 4 aside gives 0.93 and
        // passes; at 6 aside it is still within 12 but gives 0.86 and fails.
        EXPECT_GT(Vector3::dot(toVehicle.normalized(), facing.normalized()), std::cos(30 * 3.14159265f / 180))
            << "the vehicle is ahead of Santa, in view";
    }
}

TEST_P(LevelStartsTest, AVehicleDrivenStraightAtAHouseOfTheTownMeetsItsWallAndNeverEntersIt) {
    GameManager& gm = boarded(GetParam().mode, 2);
    SceneObject& vehicle = *gm.player.get();
    const SolidMap solids = SolidMap::of(engine);
    // The nearest house, and the vehicle turned to face it.
    const Vector3 from = vehicle.transform().position();
    const std::vector<Footprint> all = solids.solids();
    // min_element returns the end for an empty list, which must not be dereferenced below.
    ASSERT_FALSE(all.empty());
    const Footprint house = *std::min_element(all.begin(), all.end(), [&](const Footprint& a, const Footprint& b) {
        return (a.center - Vector2{from.x, from.z}).length() < (b.center - Vector2{from.x, from.z}).length();
    });
    const Vector3 toHouse{house.center.x - from.x, 0, house.center.y - from.z};
    // Yaw is measured from +z towards +x, hence x before z: a house at equal distances along both
    // gives 45 degrees.
    vehicle.transform().setRotation(Quaternion::euler({0, std::atan2(toHouse.x, toHouse.z) * 180 / 3.14159265f, 0}));
    // Set once and left on, with no steering, so the vehicle keeps pushing towards the house for
    // all 360 frames.
    ControlInput::of(engine).throttle = 1;
    float nearest = 1e30f;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        frames(1);
        const std::optional<Footprint> body = SolidMap::bodyOf(vehicle);
        ASSERT_TRUE(body);
        // The separation has length 0 while the footprints do not overlap. Checking after each
        // frame also catches a vehicle that enters and comes out again.
        ASSERT_EQ(body->separation(house).length(), 0) << "into the house at frame " << frame;
        nearest = std::min(nearest, (body->center - house.center).length());
    }
    const DrivingController& driving = *vehicle.getComponent<DrivingController>();
    EXPECT_GE(driving.hardHits(), 1u) << "it met the wall at speed";
    // The length of the half extents is the distance from the centre to a corner: halves of 3 and
    // 4 give 5, so the vehicle's centre must have come within 7.5. Without this, a hard hit on
    // something else would be enough to pass.
    EXPECT_LT(nearest, house.half.length() + 2.5f) << "against it, not gone round before";
}

INSTANTIATE_TEST_SUITE_P(DrivenModes, LevelStartsTest, ::testing::ValuesIn(kDriven),
                         [](const auto& p) { return std::string(modeName(p.param.mode)); });

}  // namespace
}  // namespace yt
