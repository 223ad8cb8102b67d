#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/interactions/Coins_Collect.h"
#include "game/interactions/DeerChange.h"
#include "game/interactions/Gift_Collect.h"
#include "platform/kits/AIRacer.h"
#include "platform/kits/GoalBeacon.h"
#include "platform/kits/RoadMap.h"
#include "platform/kits/RouteGuide.h"
#include "platform/kits/SolidMap.h"
#include "platform/physics/Collider.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

class LevelRoutesTest : public GamePlayTest {
protected:
    static float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 unit(Vector2 v) { return v * (1 / v.length()); }
    static Vector2 ground(Vector3 v) { return {v.x, v.z}; }
};

// The vehicle is held where it touches the pickup and given back facing as
// it was: that must be along the road it goes on, so the pickup waits down
// the next road, far enough past the corner that the vehicle has turned into
// it.
TEST_F(LevelRoutesTest, EveryPickupWaitsOnTheRoadTowardsTheDeliveryPastItsCorner) {
    const struct {
        AvailableMode mode;
        const char* levels;
    } modes[] = {
        {AvailableMode::TRUCK_MODE, "TruckLevels"},
        {AvailableMode::SLEDGE_MODE, "Levels"},
        {AvailableMode::RACING_MODE, "RacingLevels"},
    };
    for (const auto& m : modes) {
        for (int level = 0; level < 10; ++level) {
            SCOPED_TRACE(std::string(m.levels) + "/Level " + std::to_string(level));
            GameManager& gm = play(m.mode, level);
            const RoadMap roads = RoadMap::of(engine);
            SceneObject& pickup = at(std::string(m.levels) + "/Level " + std::to_string(level) + "/Pickup");
            const Gift_Collect* gift = pickup.getComponent<Gift_Collect>();
            ASSERT_TRUE(gift && gift->giftDeliever);
            const Vector2 at = ground(pickup.transform().position());
            const Vector2 towardsGoal = unit(ground(gift->giftDeliever->transform().position()) - at);
            const auto headsToGoal = [&](const Road& r) { return dot(r.direction, towardsGoal) > std::cos(10 * 3.14159265f / 180); };

            const Road* road = nullptr;
            for (const Road& r : roads.roads()) {
                if (r.distanceTo(at) > r.width / 2) continue;
                EXPECT_TRUE(headsToGoal(r)) << "a road under the pickup turns away from the delivery";
                if (headsToGoal(r)) road = &r;
            }
            if (!road) { ADD_FAILURE() << "the pickup is on no road to the delivery: " << at.x << ", " << at.y; continue; }

            // Where the vehicle is when its front meets the pickup's volume.
            const Collider* volume = nullptr;
            for (const Collider* c : pickup.getComponents<Collider>())
                if (c->isTrigger) volume = c;
            ASSERT_TRUE(volume);
            const WorldShape trigger = volume->worldShape();
            const float triggerDepth = std::abs(dot(ground(trigger.axes[2]), road->direction)) * trigger.halfExtents.z +
                                       std::abs(dot(ground(trigger.axes[0]), road->direction)) * trigger.halfExtents.x;
            const SceneObject& vehicle = *gm.player.get();
            const std::optional<Footprint> body = SolidMap::bodyOf(vehicle);
            ASSERT_TRUE(body);
            const Vector2 vehicleAt = ground(vehicle.transform().position());
            const float reach = dot(body->center - vehicleAt, unit(ground(vehicle.transform().forward()))) + body->half.y;
            const Vector2 held = ground(trigger.center) - road->direction * (triggerDepth + reach);
            EXPECT_LE(road->distanceTo(held), road->width / 2) << "held on its road";
            // A vehicle's length past every other road: turned in and straight again.
            for (const Road& r : roads.roads()) {
                if (headsToGoal(r)) continue;
                EXPECT_GT(r.distanceTo(held), r.width / 2 + 2 * body->half.y)
                    << "held in the corner of the road from " << r.start.x << ", " << r.start.y;
            }
        }
    }
}

// A rival drives straight from waypoint to waypoint and nothing solid stops
// it, so its route must keep its whole body clear of every house (the
// town's and the delivery house at the finish) and, going round a stop, of
// the stop's volume, which only the player may enter.
TEST_F(LevelRoutesTest, EveryRacersRouteKeepsItsBodyClearOfTheHousesAndTheStops) {
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(AvailableMode::RACING_MODE, level);
        const std::string root = "RacingLevels/Level " + std::to_string(level);
        std::vector<Footprint> inTheWay = SolidMap::of(engine).solids();
        const std::optional<Footprint> delivery = SolidMap::footprintOf("delivery_house", at(root + "/Delivery/House").transform());
        ASSERT_TRUE(delivery);
        inTheWay.push_back(*delivery);
        for (const auto& stage : at(root).children()) {
            if (!stage->getComponent<DeerChange>()) continue;
            for (const Collider* c : stage->getComponents<Collider>()) {
                if (!c->isTrigger) continue;
                const WorldShape v = c->worldShape();
                inTheWay.push_back({ground(v.center), unit(ground(v.axes[0])), {v.halfExtents.x, v.halfExtents.z}});
            }
        }
        int racers = 0;
        for (const auto& rival : at(root + "/Opponents").children()) {
            const AIRacer* racer = rival->getComponent<AIRacer>();
            const std::optional<Footprint> body = SolidMap::bodyOf(*rival);
            ASSERT_TRUE(racer && body) << rival->name();
            ++racers;
            Vector2 from = ground(rival->transform().position());
            for (const Ref<SceneObject>& point : racer->route) {
                ASSERT_TRUE(point) << rival->name();
                const Vector2 to = ground(point->transform().position());
                const float length = (to - from).length();
                if (length < 1e-3f) continue;
                const Vector2 along = unit(to - from);
                Footprint moving = *body;
                moving.axis = {along.y, -along.x};  // square to the way it drives
                for (float t = 0; t <= length; t += 0.5f) {
                    moving.center = from + along * t;
                    for (const Footprint& house : inTheWay)
                        if (moving.separation(house).length() > 0) {
                            ADD_FAILURE() << rival->name() << " on its way to " << point->name() << " drives through the house or stop at "
                                          << house.center.x << ", " << house.center.y << " (at " << moving.center.x << ", "
                                          << moving.center.y << ")";
                            t = length;
                            break;
                        }
                }
                from = to;
            }
        }
        EXPECT_EQ(racers, 2);
    }
}

// The houses are solid to the rivals too; the routes keep clear of them, so
// every rival drives its route straight through to the finish in the time
// its length and speed give, as it did before anything could stop it.
TEST_F(LevelRoutesTest, EveryRivalReachesItsFinishUnstoppedByTheHouses) {
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        boarded(AvailableMode::RACING_MODE, level);
        const std::string root = "RacingLevels/Level " + std::to_string(level);
        struct Rival {
            const AIRacer* racer;
            double expected;  // seconds to the finish
            double took = -1;
        };
        std::vector<Rival> rivals;
        for (const auto& rival : at(root + "/Opponents").children()) {
            const AIRacer* racer = rival->getComponent<AIRacer>();
            ASSERT_TRUE(racer);
            float length = 0;
            Vector3 from = rival->transform().position();
            for (const Ref<SceneObject>& point : racer->route) {
                length += (point->transform().position() - from).magnitude();
                from = point->transform().position();
            }
            rivals.push_back({racer, length / racer->speed});
        }
        ASSERT_EQ(rivals.size(), 2u);
        const double start = engine.time().time();
        for (int frame = 0; frame < 150 * 60; ++frame) {
            frames(1);
            bool all = true;
            for (Rival& r : rivals) {
                if (r.took < 0 && r.racer->finished()) r.took = engine.time().time() - start;
                all = all && r.took >= 0;
            }
            if (all) break;
        }
        for (const Rival& r : rivals) {
            SCOPED_TRACE(r.racer->object().name());
            EXPECT_NEAR(r.took, r.expected, 0.5) << "at its finish in the time its route takes";
        }
    }
}

// The flight a fly level suggests: from the start, where the flyer sets off,
// straight to the pickup, then on at the pickup's height to the delivery
// point, whose volume holds that height. Flown so, the flyer's sphere meets
// every coin of the two rows.
TEST_F(LevelRoutesTest, EveryFlyLevelsCoinsLieOnTheFlightFromTheStartToThePickupAndOnToTheDelivery) {
    // How far a point is from the segment from `a` to `b`.
    const auto offLine = [](Vector3 p, Vector3 a, Vector3 b) {
        const Vector3 ab = b - a;
        const float t = std::clamp(Vector3::dot(p - a, ab) / std::max(ab.sqrMagnitude(), 1e-6f), 0.0f, 1.0f);
        return (p - (a + ab * t)).magnitude();
    };
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(AvailableMode::FLY_MODE, level);
        const std::string root = "FlyLevels/Level " + std::to_string(level);
        const SphereCollider* flyer = at("playerFly").getComponent<SphereCollider>();
        ASSERT_TRUE(flyer);
        const Vector3 start = at(root + "/FlyStart").transform().position();
        const Vector3 pickup = at(root + "/Pickup").transform().position();
        const SceneObject& delivery = at(root + "/Delivery");
        Vector3 over = delivery.transform().position();
        over.y = pickup.y;
        const struct {
            const char* row;
            Vector3 from, to;
        } legs[] = {{"Coins", start, pickup}, {"Coins2", pickup, over}};
        for (const auto& leg : legs) {
            int coins = 0;
            for (const auto& coin : at(root + "/" + leg.row).children()) {
                const SphereCollider* volume = coin->getComponent<SphereCollider>();
                ASSERT_TRUE(volume && coin->getComponent<Coins_Collect>()) << coin->name();
                ++coins;
                EXPECT_LT(offLine(coin->transform().position(), leg.from, leg.to), volume->radius + flyer->radius)
                    << leg.row << "/" << coin->name() << " is off the flight, at height "
                    << coin->transform().position().y - start.y << " over the start";
            }
            EXPECT_EQ(coins, 6) << leg.row;
        }
        const Collider* volume = nullptr;
        for (const Collider* c : delivery.getComponents<Collider>())
            if (c->isTrigger) volume = c;
        ASSERT_TRUE(volume);
        const WorldShape box = volume->worldShape();
        EXPECT_LT(std::abs(over.y - box.center.y), box.halfExtents.y) << "the delivery point's volume holds the pickup's height";
    }
}

// The beacon and the route arrow lead the same way: the same goals in the
// same order (a stop first where a level has one); a fly level, without an
// arrow, lights its pickup and then its delivery point.
TEST_F(LevelRoutesTest, EveryLevelsBeaconLightsTheGoalsItsRouteArrowLeadsTo) {
    const struct {
        AvailableMode mode;
        const char* levels;
    } modes[] = {
        {AvailableMode::SLEDGE_MODE, "Levels"},
        {AvailableMode::RACING_MODE, "RacingLevels"},
        {AvailableMode::TRUCK_MODE, "TruckLevels"},
        {AvailableMode::FLY_MODE, "FlyLevels"},
    };
    for (const auto& m : modes) {
        play(m.mode, 0);
        for (int level = 0; level < 10; ++level) {
            const std::string root = std::string(m.levels) + "/Level " + std::to_string(level);
            SCOPED_TRACE(root);
            const GoalBeacon* beacon = at(root + "/GoalBeacon").getComponent<GoalBeacon>();
            ASSERT_TRUE(beacon);
            std::vector<const SceneObject*> expected;
            if (m.mode == AvailableMode::FLY_MODE) {
                expected = {&at(root + "/Pickup"), &at(root + "/Delivery")};
            } else {
                const RouteGuide* guide = at(root + "/StartDirection").getComponent<RouteGuide>();
                ASSERT_TRUE(guide);
                for (const Ref<SceneObject>& g : guide->goals) expected.push_back(g.get());
            }
            std::vector<const SceneObject*> lit;
            for (const Ref<SceneObject>& g : beacon->goals) lit.push_back(g.get());
            EXPECT_EQ(lit, expected);
            for (const SceneObject* g : lit) EXPECT_TRUE(g) << "an unset goal";
        }
    }
}

}  // namespace
}  // namespace yt
