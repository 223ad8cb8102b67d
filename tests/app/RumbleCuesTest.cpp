/*
 * Checks which rumble cues a level gives, by changing the game's state between two readings and
 * looking at what the second one returns. RumbleCues compares each reading with the one before, so
 * a test first takes a reading to set the starting point and then makes its change. Coins come
 * from the stored balance, pickups from the level's latch, and crashes from a sudden loss of speed
 * or from the driving controller's count of hard hits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/desktop/RumbleCues.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/ControlInput.h"
#include "platform/kits/DrivingController.h"
#include "platform/kits/SolidMap.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsBody.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Cue = RumbleCues::Cue;

// What a gamepad's rumble answers to, read from a level after each frame.
class RumbleCuesTest : public test::GamePlayTest {
protected:
    RumbleCues cues;
    // Runs one frame and then reads, so a cue raised in that frame is in the result. Tests that
    // must see a change before the physics acts on it call cues.read directly instead.
    std::vector<Cue> frame() {
        frames(1);
        return cues.read(engine);
    }
    PhysicsBody& body(GameManager& gm) { return *gm.player->getComponent<PhysicsBody>(); }
};

TEST_F(RumbleCuesTest, TheBalanceRisingInALevelIsACoinButNotOnTheFirstReadingNorAtTheWin) {
    prefs().setInt(keys::currency, 100);
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    EXPECT_THAT(cues.read(engine), IsEmpty());  // its bearings: the 100 coins are old
    prefs().setInt(keys::currency, 110);
    EXPECT_THAT(frame(), ElementsAre(Cue::Coin));
    EXPECT_THAT(frame(), IsEmpty());
    prefs().setInt(keys::currency, 60);  // spent
    // A falling balance gives no cue, but it becomes the new starting point: the later rise is
    // from 60 to 110, and only the win panel keeps it quiet.
    EXPECT_THAT(frame(), IsEmpty());
    gm.Win_Panel->setActive(true);
    prefs().setInt(keys::currency, 110);  // the next level's coins, in fly mode
    EXPECT_THAT(frame(), IsEmpty());
}

TEST_F(RumbleCuesTest, ThePickupsLatchClosingIsThePickupOnce) {
    prefs().setInt(keys::currency, 100);
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    cues.read(engine);
    enter(gm.currentLevel->path() + "/Pickup");
    EXPECT_THAT(cues.read(engine), ElementsAre(Cue::Pickup));
    // The latch is still closed here; it is the change that counts, not the state.
    EXPECT_THAT(frame(), IsEmpty());
}

// Two speeds seen by neighbouring readings. 16 to 8 is a crash, 20 to 18 is braking, and 6 to 0
// loses everything but starts too slowly to count.
struct Stop {
    const char* name;
    float from, to;
    bool crash;
};

TEST_F(RumbleCuesTest, AStopNoBrakesCanMakeIsACrash) {
    for (const Stop& s : {Stop{"into a wall", 20, 0, true}, Stop{"half its speed and more", 16, 8, true},
                          Stop{"hard braking", 20, 18, false}, Stop{"from a crawl", 6, 0, false}}) {
        SCOPED_TRACE(s.name);
        GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
        // One RumbleCues serves all the cases, so it must forget the level and speed of the case
        // before.
        cues.reset();
        body(gm).velocity = {0, 0, s.from};
        cues.read(engine);
        body(gm).velocity = {0, 0, s.to};  // from one reading to the next
        const std::vector<Cue> read = cues.read(engine);
        if (s.crash) EXPECT_THAT(read, ElementsAre(Cue::Crash));
        else EXPECT_THAT(read, IsEmpty());
    }
}

TEST_F(RumbleCuesTest, AHeldVehicleStoppingForACutSceneIsNoCrash) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    body(gm).velocity = {0, 0, 20};
    cues.read(engine);
    // Without the freeze, this drop from 20 to 0 would be the same crash as "into a wall" above.
    gm.setPlayerFrozen(true);
    body(gm).velocity = {};
    EXPECT_THAT(cues.read(engine), IsEmpty());
}

TEST_F(RumbleCuesTest, AHardHitOfAWallTheVehicleSlidesAlongIsACrash) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 2);
    SceneObject& vehicle = *gm.player.get();
    // The face of the nearest house towards the vehicle, met at 30 degrees
    // after a run-up of 20 m: it keeps most of its speed along the wall.
    const Vector3 from = vehicle.transform().position();
    const std::vector<Footprint> all = SolidMap::of(engine).solids();
    ASSERT_FALSE(all.empty());
    const Footprint house = *std::min_element(all.begin(), all.end(), [&](const Footprint& a, const Footprint& b) {
        return (a.center - Vector2{from.x, from.z}).length() < (b.center - Vector2{from.x, from.z}).length();
    });
    // The house's two side directions on the ground, at right angles to each other. In these
    // vectors y holds the world's z.
    const Vector2 x = house.axis, z{-house.axis.y, house.axis.x};
    const Vector2 off = Vector2{from.x, from.z} - house.center;
    // Distances are divided by the half sizes to find the face the vehicle is in front of. With
    // offsets 6 and 8 and half sizes 2 and 4, the ratios are 3 and 2, so the x face wins though
    // its offset is smaller.
    const bool acrossX = std::abs(off.x * x.x + off.y * x.y) / house.half.x > std::abs(off.x * z.x + off.y * z.y) / house.half.y;
    const Vector2 out = (acrossX ? x : z) * ((off.x * (acrossX ? x : z).x + off.y * (acrossX ? x : z).y) < 0 ? -1.0f : 1.0f);
    const Vector2 along{-out.y, out.x};
    const float depth = acrossX ? house.half.x : house.half.y;
    // 0.5236 radians is 30 degrees: about 0.87 of the speed runs along the wall and 0.5 into it.
    const Vector2 way = along * std::cos(0.5236f) - out * std::sin(0.5236f);
    // The run is aimed at a point 2.3 m off the middle of the face. Going back 20 m along the way
    // puts the start another 10 m out and about 17.3 m to the side.
    const Vector2 start = house.center + out * (depth + 2.3f) - way * 20;
    vehicle.transform().setPosition({start.x, from.y, start.y});
    vehicle.transform().setRotation(Quaternion::euler({0, std::atan2(way.x, way.y) * 180 / 3.14159265f, 0}));
    ControlInput::of(engine).throttle = 1;
    cues.reset();
    cues.read(engine);
    const DrivingController& driving = *vehicle.getComponent<DrivingController>();
    int crashes = 0;
    float before = 0;
    // Ends with the frame of the first hard hit, or after 150 frames if the wall is never met.
    for (int step = 0; step < 150 && driving.hardHits() == 0; ++step) {
        before = body(gm).velocity.magnitude();
        for (const Cue c : frame()) crashes += c == Cue::Crash;
    }
    ASSERT_EQ(driving.hardHits(), 1u) << "it met the wall hard";
    // Shows that the loss of speed alone would not explain the cue; the hard hit has to.
    EXPECT_GT(body(gm).velocity.magnitude(), before / 2) << "and kept more than half its speed";
    EXPECT_EQ(crashes, 1);
}

TEST_F(RumbleCuesTest, OutsideALevelThereIsNothingToAnswer) {
    engine.scenes().load("MainMenu");
    // This reading takes the bearings, so the silence after the grant is not just that of a first
    // reading.
    cues.read(engine);
    frames(1);  // the first-run grant raises the balance
    EXPECT_THAT(cues.read(engine), IsEmpty());
}

}  // namespace
}  // namespace yt
