/*
 * Builds small scenes with a car and usually one straight road, then checks two things: which
 * points count as road, and how that answer limits the car's speed. The geometry tests ask a
 * RoadMap directly. The driving tests set the throttle on the engine's shared ControlInput, run
 * frames and read the DrivingController. A scene has to be built before the car or its controller
 * is used, since both pointers start out null.
 */
#include <gtest/gtest.h>

#include "platform/kits/ControlInput.h"
#include "platform/kits/DrivingController.h"
#include "platform/kits/RoadMap.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Look.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// A road 8 wide running 200 north from the origin, and a car on the scene.
class RoadMapTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject* car = nullptr;
    DrivingController* driving = nullptr;
    // Bound from the engine, so it has to be declared after it.
    ControlInput& input = ControlInput::of(engine);

    void build(bool withRoad, Vector3 carAt) {
        test::loadScene(engine, "Roads", [&](Scene& s) {
            if (withRoad) {
                Look& road = s.createObject("Road").addComponent<Look>();
                road.shape = LookShape::Road;
                road.size = {8, 200};
            }
            SceneObject& panel = s.createObject("Controls");
            car = &s.createObject("Car");
            car->transform().setPosition(carAt);
            car->addComponent<PhysicsBody>();
            driving = &car->addComponent<DrivingController>();
            driving->controlPanel = &panel;
        });
    }
    // Counts 60 frames to the second; the added half rounds to the nearest frame, so 0.3 gives 18.
    void seconds(double s) { engine.runFrames(static_cast<int>(s * 60 + 0.5), test::kFrame); }
};

struct PlaceCase {
    const char* name;
    Vector3 at;
    bool onRoad;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a Test, so only the parameter interface is mixed in; TestWithParam would
// bring a second Test base.
class RoadPlaceTest : public RoadMapTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(RoadPlaceTest, ARoadIsItsWidthAlongItsLengthWithRoundEnds) {
    build(true, {});
    const RoadMap map = RoadMap::of(engine);
    ASSERT_EQ(map.roads().size(), 1u);
    EXPECT_EQ(map.onRoad(GetParam().at), GetParam().onRoad);
}

// Half the width is 4, and the cases put the limit between 4.4 and 4.6 from the centre line. The
// corner case is 3.5 out both ways, about 4.95 from the road's end, so a square end would wrongly
// take it in. Height plays no part.
INSTANTIATE_TEST_SUITE_P(
    Places, RoadPlaceTest,
    ::testing::Values(PlaceCase{"on_the_centre_line", {0, 0, 100}, true},
                      PlaceCase{"on_the_verge", {4.4f, 0, 50}, true},
                      PlaceCase{"just_past_the_verge", {4.6f, 0, 50}, false},
                      PlaceCase{"far_off_to_the_side", {30, 0, 50}, false},
                      PlaceCase{"round_the_start", {0, 0, -4.4f}, true},
                      PlaceCase{"beyond_the_start", {0, 0, -5}, false},
                      PlaceCase{"past_the_corner_of_the_end", {3.5f, 0, 203.5f}, false},
                      PlaceCase{"high_above_the_road", {0, 50, 100}, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoadMapTest, ARoadRunsTheWayItsObjectFacesAndAnObjectWithoutARoadLookIsNone) {
    build(true, {});
    SceneObject* road = engine.scenes().activeScene()->find("Road");
    road->transform().setPosition({10, 0, 10});
    road->transform().setRotation(Quaternion::euler({0, 90, 0}));  // east
    const std::optional<Road> r = RoadMap::roadOf(*road);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->direction.x, 1, 1e-5);
    EXPECT_NEAR(r->direction.y, 0, 1e-5);
    // The road now runs east along z = 10 from x = 10, so this point, given as x and z, lies
    // beside it and 3 off.
    EXPECT_NEAR(r->distanceTo({110, 13}), 3, 1e-4);
    EXPECT_FALSE(RoadMap::roadOf(*car));
}

TEST_F(RoadMapTest, OffTheRoadACarIsHeldToItsOffRoadShareOfItsTopSpeed) {
    build(true, {30, 0, 0});
    input.throttle = 1;
    seconds(6);
    EXPECT_FLOAT_EQ(driving->speed(), driving->topSpeed * driving->offRoadSpeed);
}

TEST_F(RoadMapTest, ACarLeavingTheRoadAtSpeedSlowsDownInTheSnow) {
    build(true, {});
    input.throttle = 1;
    seconds(4);
    ASSERT_FLOAT_EQ(driving->speed(), driving->topSpeed);
    EXPECT_FALSE(driving->offRoad());
    // Only the position changes, so the car arrives 30 to the side still at its top speed.
    car->transform().setPosition({30, 0, 60});
    seconds(0.3);
    EXPECT_TRUE(driving->offRoad()) << "the snow flies up and hisses";
    const float slowing = driving->speed();
    EXPECT_LT(slowing, driving->topSpeed - 2);  // not at once, but soon
    EXPECT_GT(slowing, driving->topSpeed * driving->offRoadSpeed);
    seconds(2);
    EXPECT_FLOAT_EQ(driving->speed(), driving->topSpeed * driving->offRoadSpeed);
    // Back on the road it picks up again.
    car->transform().setPosition({0, 0, 60});
    seconds(3);
    EXPECT_FLOAT_EQ(driving->speed(), driving->topSpeed);
    EXPECT_FALSE(driving->offRoad());
}

// The car starts where the off-road test puts it, so only the missing road explains the full
// speed.
TEST_F(RoadMapTest, WhereASceneHasNoRoadsAtAllEverywhereDrivesAsRoad) {
    build(false, {30, 0, 0});
    input.throttle = 1;
    seconds(6);
    EXPECT_FLOAT_EQ(driving->speed(), driving->topSpeed);
    EXPECT_FALSE(driving->offRoad());
}

}  // namespace
}  // namespace yt
