/*
 * Feeds RumbleCues successive readings of a level and checks which cues each one yields. A cue
 * comes from the difference between two readings, so the tests take one reading as a baseline,
 * change the balance, latch or velocity, and read again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/desktop/RumbleCues.h"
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
    // Remembers the last reading, so it has to live as long as the test compares frames.
    RumbleCues cues;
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
    // A fall gives no cue but becomes the new baseline: the later step from 60 to 110 is a rise,
    // silenced only by the win panel.
    prefs().setInt(keys::currency, 60);  // spent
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
    EXPECT_THAT(frame(), IsEmpty());
}

// A change of speed between two readings, and whether it should count as a crash.
struct Stop {
    const char* name;
    float from, to;
    bool crash;
};

TEST_F(RumbleCuesTest, AStopNoBrakesCanMakeIsACrash) {
    // Both the loss and the starting speed matter: 16 to 8 loses half and is a crash, 20 to 18
    // loses a tenth and is not, and 6 to 0 loses everything but starts too slowly.
    for (const Stop& s : {Stop{"into a wall", 20, 0, true}, Stop{"half its speed and more", 16, 8, true},
                          Stop{"hard braking", 20, 18, false}, Stop{"from a crawl", 6, 0, false}}) {
        SCOPED_TRACE(s.name);
        GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
        // One RumbleCues serves all the cases, so the previous level's speed must be forgotten
        // first.
        cues.reset();
        body(gm).velocity = {0, 0, s.from};
        cues.read(engine);
        // No frame runs in between, so physics cannot alter the two speeds.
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
    // The same drop from 20 to 0 as the wall case above; the freeze is what keeps it from being a
    // crash.
    gm.setPlayerFrozen(true);
    body(gm).velocity = {};
    EXPECT_THAT(cues.read(engine), IsEmpty());
}

TEST_F(RumbleCuesTest, OutsideALevelThereIsNothingToAnswer) {
    engine.scenes().load("MainMenu");
    cues.read(engine);
    frames(1);  // the first-run grant raises the balance
    EXPECT_THAT(cues.read(engine), IsEmpty());
}

}  // namespace
}  // namespace yt
