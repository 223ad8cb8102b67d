#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

const char* const kSledges[] = {"Classic Sledge", "Holly Runner", "Frost Glider", "Aurora Sleigh"};

const render::ModelLibrary& models() {
    static const render::ModelLibrary library(std::filesystem::path(YT_SOURCE_DIR) / "content" / "models");
    return library;
}

// The vehicles of the content: what the shop says of them and how they drive.
class VehicleHandlingTest : public GamePlayTest {
protected:
    DrivingController& driving(const std::string& vehicle) {
        DrivingController* d = at("Vehicles/" + vehicle).getComponent<DrivingController>();
        if (!d) throw std::runtime_error(vehicle + " has no DrivingController");
        return *d;
    }
};

TEST_F(VehicleHandlingTest, EachSledgeOfTheShopDrivesAsItsCardSaysAndNoTwoAlike) {
    engine.scenes().load("MainMenu");
    frames(1);
    std::vector<std::string> cards;
    for (const char* name : kSledges)
        cards.push_back(at(std::string("Canvas/vehicleSelectPanel/Displays/") + name + "/Handling").getComponent<Text>()->text);

    load(AvailableMode::SLEDGE_MODE, 0);
    std::vector<std::string> models;
    for (std::size_t i = 0; i < std::size(kSledges); ++i) {
        const DrivingController& d = driving(std::string("Sledges/") + kSledges[i]);
        EXPECT_EQ(cards[i], fmt::format("Top speed {:g}\nAcceleration {:g}\nGrip {:g}", d.topSpeed, d.acceleration, d.grip))
            << kSledges[i];
        for (std::size_t j = 0; j < i; ++j) {
            const DrivingController& other = driving(std::string("Sledges/") + kSledges[j]);
            EXPECT_FALSE(d.topSpeed == other.topSpeed && d.acceleration == other.acceleration && d.grip == other.grip)
                << kSledges[i] << " drives as " << kSledges[j];
        }
        models.push_back(at(std::string("Vehicles/Sledges/") + kSledges[i]).getComponent<Model>()->name);
    }
    // Each its own model, too.
    std::sort(models.begin(), models.end());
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
    EXPECT_LT(truck.topSpeed, sledge.topSpeed);
    EXPECT_LT(truck.acceleration, sledge.acceleration);
    EXPECT_LT(truck.steering, sledge.steering);
    EXPECT_GT(truck.grip, sledge.grip);
}

// A box on the ground in the delivery's own frame: x across, z along.
struct Footprint {
    float minX, maxX, minZ, maxZ;
};

// The delivery's house: its own model, or a child's standing beside the
// street's end (door to the street).
SceneObject& houseOf(SceneObject& delivery) {
    if (const Model* m = delivery.getComponent<Model>(); m && !m->name.empty()) return delivery;
    for (const auto& child : delivery.children())
        if (child->name() == "House") return *child;
    throw std::runtime_error(delivery.name() + " has no house");
}

Footprint houseFootprint(SceneObject& delivery) {
    SceneObject& house = houseOf(delivery);
    const int mesh = models().find(house.getComponent<Model>()->name);
    if (mesh < 0) throw std::runtime_error("no model for the house of " + delivery.name());
    const render::Bounds& b = models().entry(mesh).bounds;
    Footprint f{1e9f, -1e9f, 1e9f, -1e9f};
    for (const float x : {b.min.x, b.max.x})
        for (const float z : {b.min.z, b.max.z}) {
            const Vector3 p = delivery.transform().inverseTransformPoint(house.transform().transformPoint({x, 0, z}));
            f = {std::min(f.minX, p.x), std::max(f.maxX, p.x), std::min(f.minZ, p.z), std::max(f.maxZ, p.z)};
        }
    return f;
}

Footprint volumeFootprint(SceneObject& delivery) {
    const auto* v = delivery.getComponent<BoxCollider>();
    return {v->center.x - v->size.x / 2, v->center.x + v->size.x / 2, v->center.z - v->size.z / 2, v->center.z + v->size.z / 2};
}

// Touching any wall of the house counts, and a stop two strides off a wall
// that does not face the street does not: the volume holds the house with
// at most 1.5 m to spare on those sides. The door's side may reach further,
// over the street's end where the vehicle stops.
TEST_F(VehicleHandlingTest, EveryDeliveryVolumeHoldsItsHouseWithLittleToSpareAwayFromTheStreet) {
    load(AvailableMode::SLEDGE_MODE, 0);
    int checked = 0;
    for (const char* mode : {"Levels", "RacingLevels", "TruckLevels"})
        for (int level = 0; level < 10; ++level) {
            const std::string path = fmt::format("{}/Level {}/Delivery", mode, level);
            SceneObject& delivery = at(path);
            ASSERT_TRUE(delivery.getComponent<BoxCollider>() && delivery.getComponent<Gift_Deliever>()) << path;
            ASSERT_EQ(delivery.transform().lossyScale(), Vector3::one()) << path;
            const Footprint h = houseFootprint(delivery);
            const Footprint v = volumeFootprint(delivery);
            EXPECT_LE(v.minX, h.minX) << path;
            EXPECT_GE(v.maxX, h.maxX) << path;
            EXPECT_LE(v.minZ, h.minZ) << path;
            EXPECT_GE(v.maxZ, h.maxZ) << path;
            // The street's end is at the delivery's origin: the spare on the
            // side of the house that faces it is not limited.
            const bool streetAcross = std::max(std::abs(h.minX), std::abs(h.maxX)) > std::max(std::abs(h.minZ), std::abs(h.maxZ));
            const bool inTheMiddle = h.minX <= 0 && h.maxX >= 0 && h.minZ <= 0 && h.maxZ >= 0;
            const float spare[] = {h.minX - v.minX, v.maxX - h.maxX, h.minZ - v.minZ, v.maxZ - h.maxZ};
            const bool facesStreet[] = {!inTheMiddle && streetAcross && h.minX > 0, !inTheMiddle && streetAcross && h.maxX < 0,
                                        !inTheMiddle && !streetAcross && h.minZ > 0, !inTheMiddle && !streetAcross && h.maxZ < 0};
            for (int side = 0; side < 4; ++side)
                if (!facesStreet[side]) {
                    EXPECT_LE(spare[side], 1.5f) << path << " side " << side;
                }
            ++checked;
        }
    EXPECT_EQ(checked, 30);
}

// The sledge stands still, its team's noses `gap` from a wall of the house,
// driving straight at it from outside: from the street (the door's side) or
// from behind the house.
struct TouchCase {
    const char* name;
    bool fromBehind;
    float gap;
    bool delivers;
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class HouseTouchTest : public VehicleHandlingTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(HouseTouchTest, TheSledgeDeliversWhenItsTeamTouchesTheHouse) {
    const TouchCase& c = GetParam();
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 5);
    SceneObject& delivery = at("Levels/Level 5/Delivery");
    delivery.setActive(true);
    frames(1);
    const Footprint h = houseFootprint(delivery);
    SceneObject& sledge = *gm.player;
    const float front = 4.26f;  // the team's noses ahead of the sledge's middle
    // The house stands across the street's end (x > 0): the door's wall is
    // at minX, its back at maxX.
    ASSERT_GT(h.minX, 0);
    const float midZ = (h.minZ + h.maxZ) / 2;
    const Vector3 local = c.fromBehind ? Vector3{h.maxX + c.gap + front, 0, midZ} : Vector3{h.minX - c.gap - front, 0, midZ};
    const Vector3 towards = delivery.transform().rotation() * Vector3{c.fromBehind ? -1.f : 1.f, 0, 0};
    sledge.transform().setPosition(delivery.transform().transformPoint(local));
    sledge.transform().setRotation(Quaternion::euler({0, Controls::heading(towards), 0}));
    frames(5);
    EXPECT_EQ(active("Levels/Level 5/Ending_CutScene"), c.delivers);
    EXPECT_EQ(sledge.getComponent<PhysicsBody>()->isKinematic, c.delivers);
}

INSTANTIATE_TEST_SUITE_P(
    Approaches, HouseTouchTest,
    ::testing::Values(TouchCase{"at_the_door", false, 0, true}, TouchCase{"at_the_back_wall", true, 0, true},
                      TouchCase{"a_hand_from_the_back_wall", true, 0.3f, true},
                      TouchCase{"two_strides_from_the_back_wall", true, 2, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace yt
