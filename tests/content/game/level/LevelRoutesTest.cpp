#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/interactions/Gift_Collect.h"
#include "platform/kits/RoadMap.h"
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

// The truck is held where it touches the pickup and given back facing as it
// was: that must be along the road it goes on, so the pickup waits down the
// next road, far enough past the corner that the truck has turned into it.
TEST_F(LevelRoutesTest, EveryTruckPickupWaitsOnTheRoadTowardsTheDeliveryPastItsCorner) {
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameManager& gm = play(AvailableMode::TRUCK_MODE, level);
        const RoadMap roads = RoadMap::of(engine);
        SceneObject& pickup = at("TruckLevels/Level " + std::to_string(level) + "/Pickup");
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

        // Where the truck is when its front meets the pickup's volume.
        const Collider* volume = nullptr;
        for (const Collider* c : pickup.getComponents<Collider>())
            if (c->isTrigger) volume = c;
        ASSERT_TRUE(volume);
        const WorldShape trigger = volume->worldShape();
        const float triggerDepth = std::abs(dot(ground(trigger.axes[2]), road->direction)) * trigger.halfExtents.z +
                                   std::abs(dot(ground(trigger.axes[0]), road->direction)) * trigger.halfExtents.x;
        const SceneObject& truck = *gm.player.get();
        const std::optional<Footprint> body = SolidMap::bodyOf(truck);
        ASSERT_TRUE(body);
        const Vector2 truckAt = ground(truck.transform().position());
        const float reach = dot(body->center - truckAt, unit(ground(truck.transform().forward()))) + body->half.y;
        const Vector2 held = ground(trigger.center) - road->direction * (triggerDepth + reach);
        EXPECT_LE(road->distanceTo(held), road->width / 2) << "held on its road";
        // A truck's length past every other road: turned in and straight again.
        for (const Road& r : roads.roads()) {
            if (headsToGoal(r)) continue;
            EXPECT_GT(r.distanceTo(held), r.width / 2 + 2 * body->half.y)
                << "held in the corner of the road from " << r.start.x << ", " << r.start.y;
        }
    }
}

}  // namespace
}  // namespace yt
