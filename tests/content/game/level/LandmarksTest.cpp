#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "platform/kits/RoadMap.h"
#include "platform/kits/TownPlan.h"
#include "platform/ui/Model.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

// What each level's objective names, and where it must stand: the place the
// gift is fetched from near the stage it is fetched at, the place it goes to
// near the delivery house; and the house itself where the text gives it a
// colour or a door.
struct NamedPlaces {
    AvailableMode mode;
    int level;
    const char* fetchedFrom;  // under Landmarks/<Mode>/Level k, or nullptr
    const char* fetchedAt;    // the level's stage it stands by
    const char* takenTo;      // or nullptr: the delivery house is the place
    const char* houseTint;    // "#RRGGBBAA" of Delivery/House, or nullptr
    const char* door;         // the model of Delivery/House/Door, or nullptr
};
void PrintTo(const NamedPlaces& c, std::ostream* os) { *os << modeName(c.mode) << " level " << c.level; }

constexpr auto kSledge = AvailableMode::SLEDGE_MODE, kRacing = AvailableMode::RACING_MODE,
               kTruck = AvailableMode::TRUCK_MODE, kFly = AvailableMode::FLY_MODE;
constexpr const char* kWood = "#A0703CFF";
const NamedPlaces kPlaces[] = {
    {kSledge, 0, "PostOffice", "Pickup", "FrozenLake", kWood, nullptr},
    {kSledge, 1, "Workshop", "Pickup", "PineWoods", nullptr, nullptr},
    {kSledge, 2, "MarketSquare", "Pickup", "School", nullptr, nullptr},
    {kSledge, 3, "Mill", "Pickup", "Lighthouse", nullptr, nullptr},
    {kSledge, 4, "ForestClearing", "Pickup", "VillageHall", nullptr, nullptr},
    {kSledge, 5, "RailwayStation", "Pickup", "Bakery", nullptr, nullptr},
    {kSledge, 6, "SkiLodge", "Pickup", nullptr, kWood, nullptr},
    {kSledge, 7, "ClockTower", "Pickup", nullptr, nullptr, "red_door"},
    {kSledge, 8, "Jetty", "Stop", "IslandFarm", nullptr, nullptr},
    {kSledge, 9, "Church", "Pickup", "TownSquare", nullptr, nullptr},
    {kRacing, 0, "StoneBridge", "Pickup", "Workshop", nullptr, nullptr},
    {kRacing, 1, "ToyShop", "Pickup", "IceRink", nullptr, nullptr},
    {kRacing, 2, "Kennels", "Pickup", "Farmhouse", nullptr, nullptr},
    {kRacing, 3, "Harbour", "Pickup", "Lighthouse", nullptr, nullptr},
    {kRacing, 4, "Clearing", "Pickup", "VillageHall", nullptr, nullptr},
    {kRacing, 5, "MusicShop", "Pickup", "School", nullptr, nullptr},
    {kRacing, 6, "SkiLift", "Pickup", nullptr, kWood, nullptr},
    {kRacing, 7, "Market", "Pickup", "TownGate", nullptr, nullptr},
    {kRacing, 8, "Jetty", "Stop", "IslandFarm", nullptr, nullptr},
    {kRacing, 9, "Church", "Pickup", "GreatTree", nullptr, nullptr},
    {kTruck, 0, "Depot", "Pickup", nullptr, nullptr, nullptr},
    {kTruck, 1, "Warehouse", "Pickup", "SportsClub", nullptr, nullptr},
    {kTruck, 2, "ForestYard", "Pickup", "TownSquare", nullptr, nullptr},
    {kTruck, 3, "Farm", "Pickup", "Lighthouse", nullptr, nullptr},
    {kTruck, 4, "MusicHall", "Pickup", "Chapel", nullptr, nullptr},
    {kTruck, 5, "Harbour", "Pickup", "MarketHall", nullptr, nullptr},
    {kTruck, 6, "Carpenters", "Pickup", "BirchLane", nullptr, nullptr},
    {kTruck, 7, "GoodsStation", "Pickup", "Blacksmith", nullptr, nullptr},
    {kTruck, 8, "Lighthouse", "BeachStop", nullptr, kWood, nullptr},
    {kTruck, 9, "Depot", "Pickup", "TownHall", nullptr, nullptr},
    {kFly, 0, "BellTower", "Pickup", nullptr, "#3A6FD8FF", nullptr},
    {kFly, 1, "MountainHut", "Pickup", nullptr, nullptr, nullptr},
    {kFly, 2, "Lighthouse", "Pickup", "FishingBoat", nullptr, nullptr},
    {kFly, 3, "Canyon", "Pickup", "Windmill", nullptr, nullptr},
    {kFly, 4, "GiantFir", "Pickup", nullptr, nullptr, nullptr},
    {kFly, 5, "CastleTower", "Pickup", "Waterfall", nullptr, nullptr},
    {kFly, 6, "Summit", "Pickup", nullptr, kWood, nullptr},
    {kFly, 7, "Lake", "Pickup", "Farm", nullptr, nullptr},
    {kFly, 8, "FrozenSea", "Pickup", "Igloo", nullptr, nullptr},
    {kFly, 9, nullptr, "Pickup", "GreatTree", nullptr, nullptr},
};

std::string modeFolder(AvailableMode m) {
    switch (m) {
    case AvailableMode::SLEDGE_MODE: return "Sledge";
    case AvailableMode::RACING_MODE: return "Racing";
    case AvailableMode::TRUCK_MODE: return "Truck";
    default: return "Fly";
    }
}
std::string levelRoot(AvailableMode m) {
    switch (m) {
    case AvailableMode::SLEDGE_MODE: return "Levels";
    case AvailableMode::RACING_MODE: return "RacingLevels";
    case AvailableMode::TRUCK_MODE: return "TruckLevels";
    default: return "FlyLevels";
    }
}
float apart(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Whether the object or something under it shows a model.
bool showsAModel(const SceneObject& o) {
    if (const Model* m = o.getComponent<Model>(); m && m->enabled() && !m->name.empty()) return true;
    return std::any_of(o.children().begin(), o.children().end(), [](const auto& c) { return showsAModel(*c); });
}

class LandmarkPlacesTest : public GamePlayTest, public ::testing::WithParamInterface<NamedPlaces> {};

TEST_P(LandmarkPlacesTest, WhatTheObjectiveNamesStandsByTheStageItNames) {
    const NamedPlaces& c = GetParam();
    play(c.mode, c.level);
    const std::string places = "Landmarks/" + modeFolder(c.mode) + "/Level " + std::to_string(c.level) + "/";
    const std::string level = levelRoot(c.mode) + "/Level " + std::to_string(c.level) + "/";
    // The fetch is near its stage (across the ground: a fly level's gift floats above).
    constexpr float kNear = 45;
    if (c.fetchedFrom) {
        const SceneObject& from = at(places + c.fetchedFrom);
        EXPECT_TRUE(from.activeInHierarchy()) << "shown from the opening on";
        EXPECT_TRUE(showsAModel(from));
        EXPECT_LT(apart(from.transform().position(), at(level + c.fetchedAt).transform().position()), kNear);
    }
    // Only the played level's landmarks are on: the others are far off and would cost every frame.
    EXPECT_FALSE(active("Landmarks/" + modeFolder(c.mode) + "/Level " + std::to_string((c.level + 1) % 10)));
    EXPECT_FALSE(active("Landmarks/" + modeFolder(c.mode == AvailableMode::FLY_MODE ? AvailableMode::SLEDGE_MODE
                                                                                      : AvailableMode::FLY_MODE)));
    const SceneObject& house = at(level + "Delivery/House");
    if (c.takenTo) {
        const SceneObject& to = at(places + c.takenTo);
        EXPECT_TRUE(showsAModel(to));
        EXPECT_LT(apart(to.transform().position(), house.transform().position()), kNear);
    }
    const Model* walls = house.getComponent<Model>();
    ASSERT_NE(walls, nullptr);
    if (c.houseTint) {
        EXPECT_EQ(walls->tint.toHex(), c.houseTint);
    }
    if (c.door) {
        const Model* door = at(level + "Delivery/House/Door").getComponent<Model>();
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->name, c.door);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LandmarkPlacesTest, ::testing::ValuesIn(kPlaces));

// No landmark stands on a road or a street of the town: they are not solid,
// and a church across the street would be driven through (or, under a
// flight, stand in the middle of a street).
TEST_F(GamePlayTest, NoLandmarkStandsOnARoadOrAStreetOfTheTown) {
    play(AvailableMode::SLEDGE_MODE, 0);
    const RoadMap roads = RoadMap::of(engine);
    const TownPlan town = TownPlan::of(engine);
    for (const char* mode : {"Sledge", "Racing", "Truck", "Fly"}) {
        for (const auto& group : at(std::string("Landmarks/") + mode).children()) {
            for (const auto& place : group->children()) {
                const Vector3 p = place->transform().position();
                // (A fly level's roads are its ways through the air.)
                if (std::string(mode) != "Fly") {
                    for (const Road& r : roads.roads()) {
                        EXPECT_GT(r.distanceTo({p.x, p.z}), r.width / 2 + 2) << place->path();
                    }
                }
                EXPECT_GT(town.distanceToRoad({p.x, p.z}), 6) << place->path() << " on a street";
            }
        }
    }
}

// The openings of a mode show different places: the models in view ahead of
// the start, out to where the town fades, differ between levels 0, 5 and 9,
// each showing one the other two do not.
class OpeningViewsTest : public GamePlayTest, public ::testing::WithParamInterface<AvailableMode> {
protected:
    std::multiset<std::string> inView(AvailableMode mode, int level) {
        GameManager& gm = play(mode, level);
        runSinceSetup(2);
        const Transform& start = mode == AvailableMode::FLY_MODE
                                     ? at(levelRoot(mode) + "/Level " + std::to_string(level) + "/FlyStart").transform()
                                     : gm.player->transform();
        const Vector3 eye = start.position();
        Vector3 ahead = start.forward();
        ahead.y = 0;
        ahead = ahead.normalized();
        std::multiset<std::string> seen;
        const std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            if (const Model* m = o.getComponent<Model>(); m && m->enabled() && !m->name.empty()) {
                Vector3 to = o.transform().position() - eye;
                to.y = 0;
                const float d = to.magnitude();
                if (d > 12 && d < 220 && (to.x * ahead.x + to.z * ahead.z) / d > std::cos(45 * 3.14159265f / 180))
                    seen.insert(m->name);
            }
            for (const auto& c : o.children()) visit(*c);
        };
        for (const auto& root : engine.scenes().activeScene()->roots()) visit(*root);
        return seen;
    }
};

TEST_P(OpeningViewsTest, ThreeLevelsOfAModeShowDifferentPlaces) {
    const int levels[] = {0, 5, 9};
    std::multiset<std::string> seen[3];
    for (int i = 0; i < 3; ++i) seen[i] = inView(GetParam(), levels[i]);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("level " + std::to_string(levels[i]));
        bool own = false;
        for (const std::string& name : seen[i])
            own = own || (!seen[(i + 1) % 3].contains(name) && !seen[(i + 2) % 3].contains(name));
        EXPECT_TRUE(own) << "nothing in view that the other two levels lack";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, OpeningViewsTest,
                         ::testing::Values(AvailableMode::SLEDGE_MODE, AvailableMode::RACING_MODE,
                                           AvailableMode::TRUCK_MODE, AvailableMode::FLY_MODE),
                         [](const ::testing::TestParamInfo<AvailableMode>& shown) { return std::string(modeName(shown.param)); });

}  // namespace
}  // namespace yt
