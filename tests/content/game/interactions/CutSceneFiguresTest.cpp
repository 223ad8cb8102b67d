/*
 * Checks that the figures of the pickup and ending cut-scenes stand and move in relation to the
 * vehicle, wherever it stopped. Two tables of levels feed the parameterised tests: each puts the
 * vehicle near its goal, enters the volume that starts the cut-scene, reads the figures' first
 * positions and then follows them over time. The vehicle must be placed before the volume is
 * entered, since the figures take their places as the cut-scene comes on. The last tests cover
 * StandAtPlayer when the vehicle is far off, lacks the part to replace or does not exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/interactions/StandAtPlayer.h"
#include "game/interactions/WayPointsManager.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Model.h"
#include "support/GamePlayFixture.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using test::GamePlayTest;

// Height is left out, so bumps in the ground or a figure's own origin don't count as distance.
float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
// The result has length 1, so a dot product with it is a distance in metres along that direction.
// The vector needs some horizontal part.
Vector3 flat(Vector3 v) {
    v.y = 0;
    return v.normalized();
}

// ---- The pickup's figures ---------------------------------------------------------------

struct PickupCase {
    AvailableMode mode;
    int level;
    const char* root;
    // A full path from the top of the scene, because sledge and racing levels share their pickup
    // scenes while truck levels have their own. EndingCase::ending, in contrast, is joined to its
    // root.
    const char* cutScene;
    // The order matters: the first figure is the one whose starting side is checked.
    std::vector<const char*> figures;  // under the cut-scene
};
// GoogleTest finds this by the argument's type and uses it to print the parameter; otherwise a
// failure would show the raw bytes of the struct.
void PrintTo(const PickupCase& c, std::ostream* os) { *os << modeName(c.mode) << " level " << c.level; }

// Covers the shared scene in two modes, the reindeer scene with its single figure and the truck
// levels' own scenes.
const PickupCase kPickups[] = {
    {AvailableMode::SLEDGE_MODE, 0, "Levels/Level 0", "CutScenes/PickUp_CutScene", {"Elf", "Elf 2"}},
    {AvailableMode::SLEDGE_MODE, 7, "Levels/Level 7", "CutScenes/PickUp_CutScene", {"Elf", "Elf 2"}},
    {AvailableMode::RACING_MODE, 3, "RacingLevels/Level 3", "CutScenes/PickUp_CutScene", {"Elf", "Elf 2"}},
    {AvailableMode::SLEDGE_MODE, 4, "Levels/Level 4", "CutScenes/Deer_CutScene", {"Reindeer"}},
    {AvailableMode::TRUCK_MODE, 2, "TruckLevels/Level 2", "TruckLevels/Level 2/MiddleCutScene", {"Elf", "Elf 2"}},
    {AvailableMode::TRUCK_MODE, 8, "TruckLevels/Level 8", "TruckLevels/Level 8/MiddleCutScene", {"Elf", "Elf 2"}},
};

class PickupFiguresTest : public GamePlayTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PickupFiguresTest, TheFiguresOfThePickupRunRoundTheVehicleWhereverItStopsByTheGift) {
    const PickupCase& c = GetParam();
    prefs().setInt(keys::currency, 120);
    GameManager& gm = boarded(c.mode, c.level);
    SceneObject& pickup = at(std::string(c.root) + "/Pickup");
    pickup.setActive(true);
    // The vehicle stops short of the gift, turned off the level's heading.
    Transform& vehicle = gm.player->transform();
    // 3 across and 4 back put the vehicle 5 m from the gift. The turn of 35 degrees shows up
    // figures that are placed along the world's axes and not along the vehicle's.
    vehicle.setPosition(pickup.transform().position() + Vector3{3, 0, -4});
    vehicle.setRotation(Quaternion::euler({0, 35, 0}));
    frames(1);
    enter(std::string(c.root) + "/Pickup");
    ASSERT_TRUE(active(c.cutScene));
    // Positions are copied here, before any more time passes, so the later ones can be compared
    // with them.
    const Vector3 stands = vehicle.position();
    const Vector3 right = flat(vehicle.right()), ahead = flat(vehicle.forward());
    std::vector<Vector3> first;
    for (const char* f : c.figures) first.push_back(at(std::string(c.cutScene) + "/" + f).transform().position());
    // The limits fit together: a figure less than 7 m from a vehicle that is 5 m from the gift is
    // less than 12 m from the gift.
    for (const Vector3& p : first) {
        EXPECT_LT(flatDistance(p, stands), 7) << "beside the vehicle";
        EXPECT_GT(flatDistance(p, stands), 2.5f) << "not inside it";
        EXPECT_NEAR(p.y, stands.y, 0.01f) << "on the ground it stands on";
        EXPECT_LT(flatDistance(p, pickup.transform().position()), 12) << "by the gift";
    }
    // The first starts on the vehicle's right, behind its middle.
    EXPECT_GT(Vector3::dot(first[0] - stands, right), 2);
    // A negative share along the forward direction means behind the middle.
    EXPECT_LT(Vector3::dot(first[0] - stands, ahead), 0);
    runSeconds(3);
    for (std::size_t i = 0; i < c.figures.size(); ++i) {
        const Vector3 now = at(std::string(c.cutScene) + "/" + c.figures[i]).transform().position();
        // This measures from start to present place, not the path run, so a figure that came full
        // circle would fail. Three metres of change within a 7 m radius show running round, not
        // away.
        EXPECT_GT(flatDistance(now, first[i]), 3) << c.figures[i] << " runs";
        EXPECT_LT(flatDistance(now, stands), 7) << c.figures[i] << " stays round the vehicle";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PickupFiguresTest, ::testing::ValuesIn(kPickups));

// ---- The ending's walk to the door -------------------------------------------------------

struct EndingCase {
    AvailableMode mode;
    int level;
    const char* root;
    const char* ending;  // the cut-scene, under the root
    float stopsShort;    // metres before the delivery point the vehicle stops
    const char* leaves;  // what Santa gets out of, under the cut-scene: null for the vehicle
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << modeName(c.mode) << " level " << c.level; }

// A flying Santa is stopped in the air over the house: his ending is on the
// ground, by the sleigh he landed.
const EndingCase kEndings[] = {
    {AvailableMode::SLEDGE_MODE, 0, "Levels/Level 0", "Ending_CutScene", 5, nullptr},
    {AvailableMode::SLEDGE_MODE, 5, "Levels/Level 5", "Ending_CutScene", 5, nullptr},
    {AvailableMode::SLEDGE_MODE, 9, "Levels/Level 9", "Ending_CutScene", 5, nullptr},
    {AvailableMode::RACING_MODE, 1, "RacingLevels/Level 1", "Ending_CutScene", 5, nullptr},
    {AvailableMode::RACING_MODE, 7, "RacingLevels/Level 7", "Ending_CutScene", 5, nullptr},
    {AvailableMode::TRUCK_MODE, 0, "TruckLevels/Level 0", "EndingCutScene", 6.5f, nullptr},
    {AvailableMode::TRUCK_MODE, 5, "TruckLevels/Level 5", "EndingCutScene", 6.5f, nullptr},
    {AvailableMode::TRUCK_MODE, 7, "TruckLevels/Level 7", "EndingCutScene", 6.5f, nullptr},
    {AvailableMode::FLY_MODE, 1, "FlyLevels/Level 1", "Ending_CutScene", 0, "Sleigh"},
    {AvailableMode::FLY_MODE, 6, "FlyLevels/Level 6", "Ending_CutScene", 0, "Sleigh"},
};

class EndingWalkTest : public GamePlayTest, public ::testing::WithParamInterface<EndingCase> {
protected:
    // The figures of Santa on screen: seated, walking or standing.
    int santasShown() {
        int shown = 0;
        engine.forEachLiveObject([&](SceneObject& o) {
            const Model* m = o.getComponent<Model>();
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the model's name begins with "santa". Switched-off models are left out,
            // which is how a replaced figure drops from the count.
            if (m && m->isActiveAndEnabled() && m->name.rfind("santa", 0) == 0) ++shown;
        });
        return shown;
    }
};

TEST_P(EndingWalkTest, SantaGetsOutBesideTheVehicleAndWalksRoundNoWallToTheChildAtTheDoor) {
    const EndingCase& c = GetParam();
    const std::string root = c.root, ending = root + "/" + c.ending;
    prefs().setInt(keys::currency, 120);
    GameManager& gm = boarded(c.mode, c.level);
    enter(root + "/Pickup");
    runSeconds(5.5);
    // The vehicle comes up the last street into the delivery point.
    const Transform& delivery = at(root + "/Delivery").transform();
    Transform& vehicle = gm.player->transform();
    // Backs off along the delivery's heading, kept level: 5 m for a sledge, 6.5 m for a truck.
    // With 0 the flying Santa is right at the delivery point.
    vehicle.setPosition(delivery.position() - flat(delivery.forward()) * c.stopsShort);
    vehicle.setRotation(delivery.rotation());
    frames(1);
    // Used only in the failure message below.
    const int before = santasShown();
    enter(root + "/Delivery");
    ASSERT_TRUE(active(ending));
    EXPECT_EQ(santasShown(), 1) << "one Santa: the seated one got out as the walker appeared (" << before << " before)";
    const Transform& walker = at(ending + "/Walker").transform();
    const Transform& boy = at(ending + "/Boy").transform();
    const Transform& house = at(root + "/Delivery/House").transform();
    // In fly mode Santa gets out of the sleigh that belongs to the cut-scene, so distances are
    // taken from that and not from the player in the air.
    const Transform& left = c.leaves ? at(ending + "/" + c.leaves).transform() : vehicle;
    // A copy is needed: walker refers to the live transform, which moves on.
    const Vector3 start = walker.position();
    EXPECT_LT(flatDistance(start, left.position()), 2.5f) << "beside the vehicle";
    // Together with the limit above, he starts between 1 and 2.5 m to the right.
    EXPECT_GT(Vector3::dot(start - left.position(), flat(left.right())), 1) << "on its right, the house's side";
    EXPECT_NEAR(start.y, house.position().y, 0.01f) << "on the ground the house stands on";
    // The child waits outside the door, facing the street.
    const Vector3 door = house.position() + flat(house.forward()) * 3.25f;
    EXPECT_LT(flatDistance(boy.position(), door), 1.2f);
    // A dot product of 0.95 allows about 18 degrees of turn, the 0.6 below about 53, since Santa
    // comes up at a slant.
    EXPECT_GT(Vector3::dot(flat(boy.forward()), flat(house.forward())), 0.95f);
    EXPECT_GT(Vector3::dot(flat(boy.forward()), flat(start - boy.position())), 0.6f) << "towards Santa coming";
    // Never inside the house on the way (the house is 8 by 6.5).
    const Vector3 across = flat(house.right()), out = flat(house.forward());
    // Forty looks a quarter of a second apart follow the walk for ten seconds, by which time he
    // must have arrived.
    for (int i = 0; i < 40; ++i) {
        runSeconds(0.25);
        const Vector3 d = walker.position() - house.position();
        // He is inside only when both shares are small. The limits are half the house's sides, 4
        // and 3.25 m, with 0.1 and 0.15 m added so that brushing a wall fails as well.
        EXPECT_FALSE(std::abs(Vector3::dot(d, across)) < 4.1f && std::abs(Vector3::dot(d, out)) < 3.4f)
            << "Santa in the house at " << walker.position().x << ", " << walker.position().z;
    }
    EXPECT_LT(flatDistance(walker.position(), boy.position()), 1.6f) << "at the door";
    EXPECT_TRUE(active(ending + "/DeliveredGift"));
    EXPECT_LT(flatDistance(at(ending + "/DeliveredGift").transform().position(), door), 1.8f);
}

INSTANTIATE_TEST_SUITE_P(Levels, EndingWalkTest, ::testing::ValuesIn(kEndings));

class StandAtPlayerTest : public GamePlayTest {};

TEST_F(StandAtPlayerTest, AnArrivalFarFromTheVehicleLeavesTheWalkerAtHisPlaceInTheSceneAndHeStillReachesTheDoor) {
    // A scripted run says the vehicle arrived without driving it there.
    prefs().setInt(keys::currency, 120);
    // The vehicle stays where boarding left it; the distance check below makes sure that this is
    // far from the ending.
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 3);
    const Vector3 faraway = gm.player->transform().position();
    at("Levels/Level 3/Delivery").setActive(true);
    enter("Levels/Level 3/Delivery");
    ASSERT_TRUE(active("Levels/Level 3/Ending_CutScene"));
    const SceneObject& walker = at("Levels/Level 3/Ending_CutScene/Walker");
    const Transform& ending = at("Levels/Level 3/Ending_CutScene").transform();
    EXPECT_GT(flatDistance(faraway, ending.position()), 50);
    // The place is given in the ending's own frame, so it holds however the level has turned that
    // cut-scene.
    EXPECT_LT(flatDistance(walker.transform().position(), ending.transformPoint({1.7f, 0, -5})), 0.3f);
    runSeconds(8);
    EXPECT_TRUE(walker.getComponent<WayPointsManager>()->isReach);
    // Falling back to the place in the scene is an ordinary case here and must not be logged as an
    // error.
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(StandAtPlayerTest, AFigureReplacingWhatTheVehicleDoesNotHaveSaysSoAndStillStandsBesideIt) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    SceneObject& figure = engine.scenes().activeScene()->createObject("Stranger");
    // Switched off while it is set up, so that the component first acts with its offset and
    // replaces filled in.
    figure.setActive(false);
    StandAtPlayer& stand = figure.addComponent<StandAtPlayer>();
    stand.offset = {2, 0, 0};
    // The first part of this path exists on the vehicle and the last does not. The whole path has
    // to be missed, without switching off Driver instead.
    stand.replaces = "Driver/Nobody";
    figure.setActive(true);
    // The offset is 2 m to the side, so the limit leaves 1 cm for rounding.
    EXPECT_LT(flatDistance(figure.transform().position(), gm.player->transform().position()), 2.01f);
    EXPECT_TRUE(active(gm.player->path() + "/Driver")) << "nothing else is switched off";
    EXPECT_EQ(log.errors(), std::vector<std::string>{"StandAtPlayer on Stranger: the player has no 'Driver/Nobody' to replace"});
}

// ---- Without a player --------------------------------------------------------------------

TEST_F(StandAtPlayerTest, WithNoPlayerToStandAtItSaysSoOnceAndStaysWhereItIs) {
    // The empty setup function leaves the scene without a player.
    Scene& scene = test::loadScene(engine, "Bare", [](Scene&) {});
    SceneObject& figures = scene.createObject("Elves");
    figures.transform().setPosition({4, 0, 7});
    figures.addComponent<StandAtPlayer>();
    figures.setActive(false);
    // Switching the figure off and on again must not repeat the message: the whole error log is
    // compared with a single entry.
    figures.setActive(true);
    EXPECT_EQ(figures.transform().position(), (Vector3{4, 0, 7}));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"StandAtPlayer on Elves: no player to stand at; it stays where it is"});
}

}  // namespace
}  // namespace yt
