#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/kits/AIRacer.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/Controls.h"
#include "platform/kits/DrivingController.h"
#include "platform/kits/FlyingController.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/GoalBeacon.h"
#include "platform/ui/ChaseRig.h"
#include "platform/kits/RouteGuide.h"
#include "platform/kits/WalkingController.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Emitter.h"
#include "platform/ui/Look.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// A body with a controller and the panel of controls it listens to.
class KitsTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject* body = nullptr;
    SceneObject* panel = nullptr;
    PhysicsBody* physics = nullptr;
    // Bound from the engine, so it has to be declared after it: members are initialized in the
    // order of their declaration.
    ControlInput& input = ControlInput::of(engine);

    // Loads a fresh scene and points body, panel and physics at its objects. A second call in one
    // test replaces that scene, so references from the first call must not be used afterwards.
    template <class Controller>
    Controller& make() {
        Controller* made = nullptr;
        test::loadScene(engine, "Kits", [&](Scene& s) {
            panel = &s.createObject("Controls");
            body = &s.createObject("Body");
            physics = &body->addComponent<PhysicsBody>();
            made = &body->addComponent<Controller>();
            made->controlPanel = panel;
        });
        return *made;
    }
    // Adding a half rounds to the nearest frame, so a product that falls just below a whole number
    // does not lose one. 0.05 s gives 3 frames.
    void seconds(double s) { engine.runFrames(static_cast<int>(s * 60 + 0.5), test::kFrame); }
    Vector3 at() const { return body->transform().position(); }
};

enum class Kind { Driving, Walking, Flying };
struct FrozenCase {
    const char* name;
    Kind kind;
};
// GoogleTest finds this by argument lookup and prints the name of a case instead of its raw bytes.
void PrintTo(const FrozenCase& c, std::ostream* os) { *os << c.name; }

class FrozenTest : public KitsTest, public ::testing::WithParamInterface<FrozenCase> {
protected:
    // The controller returned by make is dropped, because these tests work through the body, panel
    // and input alone.
    void SetUp() override {
        switch (GetParam().kind) {
        case Kind::Driving: make<DrivingController>(); break;
        case Kind::Walking: make<WalkingController>(); break;
        case Kind::Flying: make<FlyingController>(); break;
        }
    }
};

TEST_P(FrozenTest, AHeldBodyDoesNotMoveWhateverTheInput) {
    // Inputs for driving, walking and flying are set together, so the same test body serves the
    // three controllers.
    input.throttle = 1;
    input.steer = 1;
    input.walk = {1, 1};
    input.fly = {0, 1};
    input.lift = 1;
    physics->isKinematic = true;
    seconds(2);
    // Compared exactly: a held body must not creep even by a rounding error.
    EXPECT_EQ(at().x, 0);
    EXPECT_EQ(at().y, 0);
    EXPECT_EQ(at().z, 0);
    // Released, the same input moves it.
    physics->isKinematic = false;
    seconds(1);
    EXPECT_GT(at().magnitude(), 1);
}

TEST_P(FrozenTest, InputReachesTheBodyOnlyWhileItsControlsAreOnScreen) {
    input.throttle = 1;
    input.walk = {0, 1};
    input.fly = {0, 1};
    // The panel goes off before the first frame, so no input can have reached the body before the
    // wait.
    panel->setActive(false);
    seconds(2);
    EXPECT_EQ(at().magnitude(), 0);
    panel->setActive(true);
    seconds(1);
    // No steering or lift is given, so the motion is along +z, the way the body faces.
    EXPECT_GT(at().z, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, FrozenTest,
    ::testing::Values(FrozenCase{"driving", Kind::Driving}, FrozenCase{"walking", Kind::Walking},
                      FrozenCase{"flying", Kind::Flying}),
    [](const auto& p) { return std::string(p.param.name); });

// In these vectors x is east and y is north, and a heading grows clockwise from north. At a
// heading of 90, right on the screen, (1, 0), becomes south, (0, -1).
TEST(ControlInput, ADirectionSeenFromTheCameraIsTurnedIntoTheWorld) {
    const struct {
        const char* name;
        Vector2 seen;
        float viewHeading;
        Vector2 world;
    } cases[] = {
        {"looking north, up is north", {0, 1}, 0, {0, 1}},
        {"looking east, up is east", {0, 1}, 90, {1, 0}},
        {"looking east, right is south", {1, 0}, 90, {0, -1}},
        {"looking south, left is east", {-1, 0}, 180, {1, 0}},
        {"looking north-west, up is north-west", {0, 1}, -45, {-0.7071f, 0.7071f}},
    };
    for (const auto& c : cases) {
        const Vector2 w = ControlInput::fromView(c.seen, c.viewHeading);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f) << c.name;
        EXPECT_NEAR(w.y, c.world.y, 1e-4f) << c.name;
    }
}

TEST_F(KitsTest, TheViewHeadingIsTheWayTheActiveFollowCameraLooks) {
    // No scene has been loaded yet, so there is no camera to ask.
    EXPECT_EQ(FollowCamera::viewHeading(engine), 0) << "no camera: north";
    SceneObject* camera = nullptr;
    test::loadScene(engine, "View", [&](Scene& s) {
        SceneObject& off = s.createObject("Off");  // switched off, it is not the view
        off.addComponent<FollowCamera>();
        off.transform().setRotation(Quaternion::euler({0, 45, 0}));
        off.setActive(false);
        camera = &s.createObject("Camera");
        camera->addComponent<FollowCamera>();
    });
    camera->transform().setPosition({10, 5, 0});
    // The horizontal part of the view is (-10, 0), which is due west, or -90. The downward tilt
    // must not change the heading.
    camera->transform().lookAt({0, 0, 0});  // looking west and down
    EXPECT_NEAR(FollowCamera::viewHeading(engine), -90, 0.01f);
}

TEST_F(KitsTest, ACarSpeedsUpToItsTopSpeedAndNoFurther) {
    DrivingController& car = make<DrivingController>();
    input.throttle = 1;
    seconds(1);
    // From a standstill, one second of full throttle gains about one second's worth of
    // acceleration.
    EXPECT_NEAR(car.speed(), car.acceleration, 1.0);
    seconds(5);
    EXPECT_FLOAT_EQ(car.speed(), car.topSpeed);
    const float z = at().z;
    seconds(1);
    // Over one second the distance travelled equals the speed in number, so this checks that the
    // body really moves as fast as speed() reports.
    EXPECT_NEAR(at().z - z, car.topSpeed, 1.0);
}

TEST_F(KitsTest, SteeringTurnsAMovingCarFastAndAStandingOneSlowly) {
    DrivingController& car = make<DrivingController>();
    input.steer = 1;
    seconds(1);
    // At a standstill it turns at its share of the steering, and goes nowhere.
    EXPECT_NEAR(Controls::heading(body->transform().forward()), car.steering * car.turnAtRest, 1);
    EXPECT_NEAR(at().magnitude(), 0, 1e-4);
    input.throttle = 1;
    seconds(0.8);
    EXPECT_GT(Controls::heading(body->transform().forward()), 80);  // a right turn, faster under way
}

// How far the travel lags the heading, in degrees, on the ground.
float slip(const SceneObject& car, const PhysicsBody& body) {
    // Height is left out, so a slope or a fall does not count as sliding.
    const Vector3 f = car.transform().forward();
    const Vector3 v = body.velocity;
    // The lower bound avoids dividing by zero at a standstill. The cosine is then 0 and the slip
    // reads 90 degrees, so the result means something only while the car moves.
    const float cosine = (f.x * v.x + f.z * v.z) / std::max(1e-6f, std::hypot(f.x, f.z) * std::hypot(v.x, v.z));
    // Rounding can push the cosine slightly past 1, where acos has no result, hence the clamp. The
    // factor turns radians into degrees.
    return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 57.29578f;
}

TEST_F(KitsTest, ACarWithLittleGripSlidesWideInATurnAndLinesUpOnceStraight) {
    const struct {
        float grip;
        // The bands move up as grip falls, so a grip value that had no effect would fail at least
        // one case.
        float minSlip, maxSlip;  // degrees, in a full-lock turn at top speed
    } cases[] = {{30, 0, 4}, {10, 4, 12}, {3, 20, 50}};
    for (const auto& c : cases) {
        DrivingController& car = make<DrivingController>();
        car.grip = c.grip;
        // The throttle of the previous case would otherwise carry over, since the input outlives
        // the scene that make replaces.
        input.release();
        input.throttle = 1;
        seconds(2.5);
        input.steer = 1;
        seconds(1);
        EXPECT_GE(slip(*body, *physics), c.minSlip) << c.grip;
        EXPECT_LE(slip(*body, *physics), c.maxSlip) << c.grip;
        // Throttle stays on while the wheel is straight, so the travel can swing back to the
        // heading without the car slowing down.
        input.steer = 0;
        seconds(2);
        EXPECT_LT(slip(*body, *physics), 0.5f) << c.grip;
        EXPECT_NEAR(physics->velocity.magnitude(), car.topSpeed, 1e-3) << c.grip << ": sliding costs no speed";
    }
}

TEST_F(KitsTest, BrakingStopsTheCarThenBacksItUp) {
    DrivingController& car = make<DrivingController>();
    input.throttle = 1;
    seconds(2);
    input.throttle = 0;
    input.brake = 1;
    // The brake input has two roles: it takes forward speed away, and once that is used up it
    // drives the car backwards.
    seconds(1.5);
    EXPECT_LE(car.speed(), 0);
    seconds(2);
    // Reversing shows as a negative speed, with its own limit.
    EXPECT_FLOAT_EQ(car.speed(), -car.reverseSpeed);
    input.brake = 0;
    // With neither throttle nor brake the speed must settle at exactly zero and not swing over to
    // the other side.
    seconds(3);
    EXPECT_FLOAT_EQ(car.speed(), 0);  // coasting to a stop
}

TEST_F(KitsTest, AFlyerClimbsAndDivesButNotIntoTheGround) {
    make<FlyingController>();
    body->transform().setPosition({0, 10, 0});
    input.lift = 1;
    seconds(1);
    // From 10 to 20 in one second, so the flyer climbs about 10 units a second.
    EXPECT_NEAR(at().y, 20, 0.5);
    input.lift = -1;
    // Five seconds down at the climbing rate would end at -30, but the flyer levels off near 2,
    // above the ground.
    seconds(5);
    EXPECT_NEAR(at().y, 2, 0.5);
}

TEST_F(KitsTest, ARacerDrivesItsRouteAndStopsOnTheFinish) {
    AIRacer* racer = nullptr;
    SceneObject* finish = nullptr;
    test::loadScene(engine, "Race", [&](Scene& s) {
        SceneObject& turn = s.createObject("Turn");
        turn.transform().setPosition({0, 0, 30});
        finish = &s.createObject("Finish");
        finish->transform().setPosition({30, 0, 30});
        // The fixture's body is pointed at the rival so that at() reads its position. make is not
        // used here, so panel and physics stay null.
        body = &s.createObject("Rival");
        body->addComponent<PhysicsBody>();
        racer = &body->addComponent<AIRacer>();
        racer->route = {&turn, Ref<SceneObject>(), finish};  // an unset waypoint is passed over
        racer->speed = 10;
    });
    // At speed 10 this covers about 29 units, just short of the turn at z = 30.
    seconds(2.9);
    EXPECT_NEAR(at().z, 29, 1.5);
    EXPECT_FALSE(racer->finished());
    // The route is 30 + 30 = 60 units long, or 6 s at this speed, and 6.4 s have now passed.
    seconds(3.5);
    EXPECT_NEAR(at().x, 30, 0.01);
    EXPECT_NEAR(at().z, 30, 0.01);
    // Two more seconds show that the racer stays on the finish and does not run past it.
    seconds(2);
    EXPECT_TRUE(racer->finished());
    EXPECT_NEAR(at().x, 30, 0.01);
}

TEST_F(KitsTest, TheCameraFollowsTheFirstTargetOnScreenAtTheDistanceAndHeightOfItsRig) {
    FollowCamera* camera = nullptr;
    SceneObject* santa = nullptr;
    SceneObject* sledge = nullptr;
    test::loadScene(engine, "Follow", [&](Scene& s) {
        santa = &s.createObject("Santa");
        ChaseRig& onFoot = santa->addComponent<ChaseRig>();
        onFoot.distance = 5;
        onFoot.height = 2.5f;
        sledge = &s.createObject("Sledge");
        sledge->transform().setPosition({100, 0, 0});
        camera = &s.createObject("Camera").addComponent<FollowCamera>();
        camera->targets = {santa, sledge};
        camera->smoothing = 1000;  // no lag, for the test
    });
    seconds(0.1);
    EXPECT_NEAR(camera->object().transform().position().z, -5, 1e-3);
    EXPECT_NEAR(camera->object().transform().position().y, 2.5f, 1e-3);
    santa->setActive(false);  // Santa takes the wheel
    seconds(0.1);
    EXPECT_NEAR(camera->object().transform().position().x, 100, 1e-3);
    // The sledge has no rig of its own: the defaults.
    EXPECT_NEAR(camera->object().transform().position().z, -CameraRig{}.distance, 1e-3);
    EXPECT_NEAR(camera->object().transform().position().y, CameraRig{}.height, 1e-3);
}

TEST_F(KitsTest, BackingUpAndTurningTheCameraStaysBehindTheCar) {
    DrivingController* car = nullptr;
    FollowCamera* camera = nullptr;
    test::loadScene(engine, "Kits", [&](Scene& s) {
        panel = &s.createObject("Controls");
        body = &s.createObject("Body");
        physics = &body->addComponent<PhysicsBody>();
        car = &body->addComponent<DrivingController>();
        car->controlPanel = panel;
        camera = &s.createObject("Camera").addComponent<FollowCamera>();
        camera->targets = {body};
    });
    input.brake = 1;
    input.steer = 1;
    seconds(3);
    ASSERT_LT(car->speed(), 0) << "backing up";
    const Vector3 toCamera = camera->object().transform().position() - at();
    const Vector3 ahead = body->transform().forward();
    EXPECT_LT(Vector3::dot(Vector3{toCamera.x, 0, toCamera.z}.normalized(), Vector3{ahead.x, 0, ahead.z}.normalized()), -0.9f)
        << "behind the car, looking the way it faces";
}

TEST_F(KitsTest, TheBeaconStandsOnTheLastGoalShowingAndIsOffWhileNoneIs) {
    Emitter* light = nullptr;
    SceneObject* beacon = nullptr;
    SceneObject* gift = nullptr;
    SceneObject* door = nullptr;
    test::loadScene(engine, "Route", [&](Scene& s) {
        gift = &s.createObject("Gift");
        gift->transform().setPosition({5, 0, 60});
        door = &s.createObject("Door");
        door->transform().setPosition({-40, 10, 180});
        beacon = &s.createObject("Beacon");
        light = &beacon->addComponent<Emitter>();
        light->kind = EmitterKind::Beacon;
        beacon->addComponent<GoalBeacon>().goals = {gift, Ref<SceneObject>(), door};  // an unset goal is passed over
    });
    const struct {
        bool gift, door;
        SceneObject* on;  // where it stands; null: off
    } steps[] = {{false, false, nullptr}, {true, false, gift}, {true, true, door}, {false, false, nullptr}};
    for (const auto& step : steps) {
        gift->setActive(step.gift);
        door->setActive(step.door);
        seconds(0.05);
        EXPECT_EQ(beacon->getComponent<GoalBeacon>()->goal(), step.on);
        EXPECT_EQ(light->enabled(), step.on != nullptr);
        if (step.on) {
            EXPECT_EQ(beacon->transform().position(), step.on->transform().position());
        }
    }
}

TEST_F(KitsTest, TheRouteArrowLeadsToTheLastGoalShowingAndKeepsItsTargetWhenNoneIs) {
    Look* arrow = nullptr;
    SceneObject* stop = nullptr;
    SceneObject* gift = nullptr;
    SceneObject* door = nullptr;
    test::loadScene(engine, "Route", [&](Scene& s) {
        stop = &s.createObject("Stop");
        gift = &s.createObject("Gift");
        door = &s.createObject("Door");
        SceneObject& marker = s.createObject("Marker");
        arrow = &marker.addComponent<Look>();
        // The arrow already has a target before the guide runs, which lets the test see whether
        // the guide overwrites it.
        arrow->pointsAt = door;
        marker.addComponent<RouteGuide>().goals = {stop, gift, door};
    });
    // Nothing revealed yet: the scene's own target stays.
    stop->setActive(false);
    gift->setActive(false);
    door->setActive(false);
    seconds(0.05);
    EXPECT_EQ(arrow->pointsAt.get(), door);

    stop->setActive(true);
    seconds(0.05);
    EXPECT_EQ(arrow->pointsAt.get(), stop);
    gift->setActive(true);  // the stop reveals the gift and stays while its cut-scene plays
    seconds(0.05);
    // Stop and gift are both active now, and the later entry in the list wins.
    EXPECT_EQ(arrow->pointsAt.get(), gift);
    // The destroyed stop is still listed among the goals, so the guide has to pass over a dead
    // handle.
    stop->destroy();
    door->setActive(true);
    seconds(0.05);
    EXPECT_EQ(arrow->pointsAt.get(), door);
}

}  // namespace
}  // namespace yt
