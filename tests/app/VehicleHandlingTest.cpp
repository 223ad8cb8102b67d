/*
 * Checks the vehicles and delivery houses of the real content against each other and against the
 * driving code's defaults. The first tests read components from loaded scenes and compare numbers:
 * shop cards with controllers, truck with sledge, trigger boxes with the bounds of the house
 * models. The last, parameterised test places a sledge at a measured distance from a house and
 * looks whether the delivery starts. Scene objects are found by path, so a renamed object in the
 * content fails these tests too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "game/interactions/Gift_Deliever.h"
#include "platform/kits/Controls.h"
#include "platform/kits/DrivingController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Model.h"
#include "platform/ui/Text.h"
#include "render/ModelLibrary.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

// The order matters: the first must drive with the controller's default values, and each one after
// it must have a higher top speed than the one before.
const char* const kSledges[] = {"Classic Sledge", "Holly Runner", "Frost Glider", "Aurora Sleigh"};

// Built at the first call and shared by all later ones, so the models folder is opened once for
// the whole run.
const render::ModelLibrary& models() {
    static const render::ModelLibrary library(std::filesystem::path(YT_SOURCE_DIR) / "content" / "models");
    return library;
}

// The vehicles of the content: what the shop says of them and how they drive.
class VehicleHandlingTest : public GamePlayTest {
protected:
    // Throws instead of returning null, so callers can use the reference directly and a missing
    // controller fails the test with the vehicle's name.
    DrivingController& driving(const std::string& vehicle) {
        DrivingController* d = at("Vehicles/" + vehicle).getComponent<DrivingController>();
        if (!d) throw std::runtime_error(vehicle + " has no DrivingController");
        return *d;
    }
};

TEST_F(VehicleHandlingTest, EachSledgeOfTheShopDrivesAsItsCardSaysAndNoTwoAlike) {
    engine.scenes().load("MainMenu");
    frames(1);
    // The texts are copied out while the menu is loaded, because the level scene loaded next takes
    // its place.
    std::vector<std::string> cards;
    for (const char* name : kSledges)
        cards.push_back(at(std::string("Canvas/vehicleSelectPanel/Displays/") + name + "/Handling").getComponent<Text>()->text);

    load(AvailableMode::SLEDGE_MODE, 0);
    std::vector<std::string> models;
    for (std::size_t i = 0; i < std::size(kSledges); ++i) {
        const DrivingController& d = driving(std::string("Sledges/") + kSledges[i]);
        // The {:g} format drops trailing zeros, so a top speed of 20.0 must stand on the card as
        // 20.
        EXPECT_EQ(cards[i], fmt::format("Top speed {:g}\nAcceleration {:g}\nGrip {:g}", d.topSpeed, d.acceleration, d.grip))
            << kSledges[i];
        // Compares each pair once, six pairs for four sledges. Two may share one or two of the
        // values, but not all three.
        for (std::size_t j = 0; j < i; ++j) {
            const DrivingController& other = driving(std::string("Sledges/") + kSledges[j]);
            EXPECT_FALSE(d.topSpeed == other.topSpeed && d.acceleration == other.acceleration && d.grip == other.grip)
                << kSledges[i] << " drives as " << kSledges[j];
        }
        models.push_back(at(std::string("Vehicles/Sledges/") + kSledges[i]).getComponent<Model>()->name);
    }
    // Each its own model, too.
    std::sort(models.begin(), models.end());
    // std::unique finds only neighbouring duplicates, hence the sort before it. It returns the end
    // when it had nothing to remove.
    EXPECT_EQ(std::unique(models.begin(), models.end()), models.end());
    // The first is the plain sledge: the controller's own values.
    const DrivingController plain;
    const DrivingController& classic = driving("Sledges/Classic Sledge");
    EXPECT_EQ(classic.topSpeed, plain.topSpeed);
    EXPECT_EQ(classic.acceleration, plain.acceleration);
    EXPECT_EQ(classic.grip, plain.grip);
    // The dearer the sledge, the faster.
    for (std::size_t i = 1; i < std::size(kSledges); ++i)
        EXPECT_GT(driving(std::string("Sledges/") + kSledges[i]).topSpeed, driving(std::string("Sledges/") + kSledges[i - 1]).topSpeed);
}

TEST_F(VehicleHandlingTest, TheTruckIsHeavierThanTheSledgeButHoldsTheRoadBetter) {
    load(AvailableMode::TRUCK_MODE, 0);
    const DrivingController& truck = driving("Trucks/Gift Truck");
    const DrivingController& sledge = driving("Sledges/Classic Sledge");
    // Heavier is meant as it feels to drive: less speed, acceleration and steering. No mass is
    // compared.
    EXPECT_LT(truck.topSpeed, sledge.topSpeed);
    EXPECT_LT(truck.acceleration, sledge.acceleration);
    EXPECT_LT(truck.steering, sledge.steering);
    EXPECT_GT(truck.grip, sledge.grip);
}

TEST_F(VehicleHandlingTest, EveryDeliveryVolumeReachesPastItsHousesWallsButNotFarBeyond) {
    load(AvailableMode::SLEDGE_MODE, 0);
    int checked = 0;
    for (const char* mode : {"Levels", "RacingLevels", "TruckLevels"})
        for (int level = 0; level < 10; ++level) {
            const std::string path = fmt::format("{}/Level {}/Delivery", mode, level);
            SceneObject& delivery = at(path);
            const auto* volume = delivery.getComponent<BoxCollider>();
            const Model* house = delivery.getComponent<Model>();
            ASSERT_TRUE(volume && house && delivery.getComponent<Gift_Deliever>()) << path;
            const int mesh = models().find(house->name);
            // Must stop the test here, since a negative index means the model was not found and
            // has no entry to read.
            ASSERT_GE(mesh, 0) << path;
            const render::Bounds& b = models().entry(mesh).bounds;
            const Vector3 s = delivery.transform().lossyScale();
            // Half the box's size in the world, which is how far the volume reaches from its
            // middle to either side.
            const float halfX = volume->size.x * s.x / 2, halfZ = volume->size.z * s.z / 2;
            // The minimum is negated to give both walls as distances from the middle. A wall at 3
            // asks for a reach between 3 and 4.5.
            for (const float wall : {b.max.x, -b.min.x}) {
                EXPECT_GE(halfX, wall) << path;
                EXPECT_LE(halfX, wall + 1.5f) << path;
            }
            for (const float wall : {b.max.z, -b.min.z}) {
                EXPECT_GE(halfZ, wall) << path;
                EXPECT_LE(halfZ, wall + 1.5f) << path;
            }
            ++checked;
        }
    // Three modes of ten levels each.
    EXPECT_EQ(checked, 30);
}

// The sledge stands still, its team's noses `gap` from the house's wall,
// facing the house from a side (degrees about up: 0 comes from the back).
struct TouchCase {
    const char* name;
    float heading;
    float gap;
    bool delivers;
};
// Lets a failure name the case instead of printing the struct's bytes.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

// Takes only the parameter interface, because the fixture already derives from the test class and
// TestWithParam would bring in a second copy of it.
class HouseTouchTest : public VehicleHandlingTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(HouseTouchTest, TheSledgeDeliversWhenItsTeamTouchesTheHouse) {
    const TouchCase& c = GetParam();
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 5);
    SceneObject& delivery = at("Levels/Level 5/Delivery");
    // Switched on by hand, as the test does not go through the pickup first.
    delivery.setActive(true);
    frames(1);
    const render::Bounds& house = models().entry(models().find("delivery_house")).bounds;
    const Vector3 centre = delivery.transform().position();
    SceneObject& sledge = *gm.player;
    const float front = 4.26f;  // the team's noses ahead of the sledge's middle
    // Walls of the house along the approach: its back or its right side.
    Vector3 f = delivery.transform().forward();
    // Flattened, so that a tilt of the house changes neither the distance nor the heading.
    f = Vector3{f.x, 0, f.z}.normalized();
    // Any heading other than 0 is taken as the right side, so a new case needs more than a new
    // angle: the wall and the direction are chosen here.
    const bool fromBack = c.heading == 0;
    const float wall = fromBack ? -house.min.z : house.max.x;
    // The second vector is the forward one turned a quarter to the right: (0, 0, 1) gives (1, 0,
    // 0).
    const Vector3 out = fromBack ? -f : Vector3{f.z, 0, -f.x};
    // Adds up from the house's middle: to the wall, across the gap, then the team's length. With a
    // gap of 2 the sledge's middle stands 6.26 from the wall.
    sledge.transform().setPosition(centre + out * (wall + c.gap + front));
    sledge.transform().setRotation(Quaternion::euler({0, Controls::heading(f) + c.heading, 0}));
    frames(5);
    EXPECT_EQ(active("Levels/Level 5/Ending_CutScene"), c.delivers);
    // A delivery also takes the sledge out of the physics' hands, so both signs must agree.
    EXPECT_EQ(sledge.getComponent<PhysicsBody>()->isKinematic, c.delivers);
}

INSTANTIATE_TEST_SUITE_P(
    Approaches, HouseTouchTest,
    ::testing::Values(TouchCase{"at_the_back_wall", 0, 0, true}, TouchCase{"a_hand_from_the_back_wall", 0, 0.3f, true},
                      TouchCase{"two_strides_from_the_back_wall", 0, 2, false}, TouchCase{"at_the_side_wall", -90, 0, true},
                      TouchCase{"two_strides_from_the_side_wall", -90, 2, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace yt
