/*
 * Checks the pickup of the gift, from the price through the hold to the release. In the three paid
 * modes a player's entry takes 50 coins, freezes the vehicle, plays a cut-scene and reveals the
 * delivery point, then gives control back after five seconds and removes the pickup. Too few coins
 * leave everything as it was, so the player can come back later. Flying costs nothing and uses a
 * fade of about one second instead. The saved currency is set before each entry because the price
 * is checked against it.
 */
#include <gtest/gtest.h>

#include "game/interactions/Gift_Collect.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/AudioSource.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

// The modes in which the gift costs coins, with where their level 3 lives.
struct PaidCase {
    AvailableMode mode;
    const char* level;      // the level root of index 3
    const char* cutScene;   // what the pickup plays there
};
void PrintTo(const PaidCase& c, std::ostream* os) { *os << modeName(c.mode); }

const PaidCase kPaid[] = {
    {AvailableMode::SLEDGE_MODE, "Levels/Level 3", "CutScenes/PickUp_CutScene"},
    {AvailableMode::RACING_MODE, "RacingLevels/Level 3", "CutScenes/PickUp_CutScene"},
    {AvailableMode::TRUCK_MODE, "TruckLevels/Level 3", "TruckLevels/Level 3/MiddleCutScene"},
};

class GiftPickupTest : public GamePlayTest, public ::testing::WithParamInterface<PaidCase> {
protected:
    std::string pickup() { return std::string(GetParam().level) + "/Pickup"; }
    // Level 3 of the mode, with its stop (if any) passed so the pickup shows.
    GameManager& atThePickup(int coins) {
        prefs().setInt(keys::currency, coins);
        GameManager& gm = boarded(GetParam().mode, 3);
        SceneObject& p = at(pickup());
        p.setActive(true);
        frames(1);
        return gm;
    }
    // A kinematic body is not moved by forces or collisions, which is how the tests recognise that
    // the player is being held.
    bool frozen(GameManager& gm) { return gm.player->getComponent<PhysicsBody>()->isKinematic; }
};

TEST_P(GiftPickupTest, FortyNineCoinsLeaveThePickupUntouched) {
    GameManager& gm = atThePickup(49);
    enter(pickup());
    EXPECT_EQ(prefs().getInt(keys::currency), 49);
    // isOk marks a pickup as used, so it must stay false after a refused entry or the second
    // attempt below could not fire.
    EXPECT_FALSE(at(pickup()).getComponent<Gift_Collect>()->isOk);
    EXPECT_FALSE(active(GetParam().cutScene));
    EXPECT_FALSE(frozen(gm));
    // With enough coins a later entry fires.
    prefs().setInt(keys::currency, 50);
    enter(pickup());
    // Exactly 50 is enough, so together with the refusal at 49 this pins the price and shows that
    // the comparison includes equality.
    EXPECT_EQ(prefs().getInt(keys::currency), 0);
    EXPECT_TRUE(active(GetParam().cutScene));
}

TEST_P(GiftPickupTest, ThePickupHoldsThePlayerRevealsTheDeliveryAndGivesBackAfterFiveSeconds) {
    const PaidCase& c = GetParam();
    GameManager& gm = atThePickup(80);
    AudioSource* audio = at(c.level).getComponent<AudioSource>();
    // Checked before the entry so that finding the delivery point active afterwards proves the
    // pickup revealed it.
    EXPECT_FALSE(active(std::string(c.level) + "/Delivery"));
    enter(pickup());
    // 80 - 50 = 30.
    EXPECT_EQ(prefs().getInt(keys::currency), 30);
    EXPECT_TRUE(frozen(gm));
    EXPECT_TRUE(active(c.cutScene));
    EXPECT_TRUE(active(std::string(c.level) + "/Delivery"));  // before the cut-scene ends
    EXPECT_FALSE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_FALSE(active("Canvas/ControlPanel"));
    EXPECT_FALSE(at(std::string(c.level) + "/StartDirection").activeSelf());
    EXPECT_TRUE(active(std::string(c.level) + "/EndingDirection"));
    EXPECT_FALSE(audio->enabled());
    // Compares two truth values, so it demands the gift on the truck's back in truck mode and its
    // absence in the other two.
    EXPECT_EQ(c.mode == AvailableMode::TRUCK_MODE, active("Vehicles/Trucks/Gift Truck/Back_Gift"));

    const float timerBefore = gm.levelTime();
    // 4.9 s and then 5.1 s bracket the release, so both an early and a late return of the controls
    // fail.
    runSeconds(4.9);
    EXPECT_FALSE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_LT(gm.levelTime(), timerBefore - 4.8f);  // the level timer runs through it
    runSeconds(0.2);
    EXPECT_FALSE(active(c.cutScene));
    EXPECT_TRUE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_TRUE(active("Canvas/ControlPanel"));
    EXPECT_FALSE(frozen(gm));
    EXPECT_TRUE(audio->enabled());
    EXPECT_EQ(engine.scenes().activeScene()->find(pickup()), nullptr);  // removed
}

TEST_P(GiftPickupTest, OnlyTheFirstEntryOfThePlayerCounts) {
    atThePickup(200);
    enter(pickup(), "AI");
    enter(pickup(), "Untagged");
    // Entries with other tags must neither take coins nor use the pickup up, or the player's entry
    // below would find it spent.
    EXPECT_EQ(prefs().getInt(keys::currency), 200);
    enter(pickup());
    enter(pickup());  // another collider of the same vehicle
    // 200 - 50 = 150; a second charge would leave 100. A vehicle with several colliders can enter
    // the same trigger more than once.
    EXPECT_EQ(prefs().getInt(keys::currency), 150);
}

INSTANTIATE_TEST_SUITE_P(PaidModes, GiftPickupTest, ::testing::ValuesIn(kPaid),
                         [](const auto& p) { return std::string(modeName(p.param.mode)); });

class LevelFourPickupTest : public GamePlayTest, public ::testing::WithParamInterface<AvailableMode> {};

TEST_P(LevelFourPickupTest, AtLevelFourTheDeerCutScenePlaysInsteadForTheSamePriceAndTime) {
    // Just the price, so the balance of zero below shows that the deer scene costs the same 50.
    prefs().setInt(keys::currency, 50);
    GameManager& gm = boarded(GetParam(), 4);
    // Built from the level's own root, so one test body serves both modes although their levels
    // lie under different parents.
    const std::string pickup = gm.levelRoot()->path() + "/Pickup";
    enter(pickup);
    EXPECT_TRUE(active("CutScenes/Deer_CutScene"));
    EXPECT_FALSE(active("CutScenes/PickUp_CutScene"));
    EXPECT_EQ(prefs().getInt(keys::currency), 0);
    runSeconds(5.1);
    EXPECT_FALSE(active("CutScenes/Deer_CutScene"));
    EXPECT_TRUE(active("Canvas/ControlPanel"));
}

INSTANTIATE_TEST_SUITE_P(SledgeAndRacing, LevelFourPickupTest,
                         ::testing::Values(AvailableMode::SLEDGE_MODE, AvailableMode::RACING_MODE),
                         [](const auto& p) { return std::string(modeName(p.param)); });

class FlyPickupTest : public GamePlayTest {};

TEST_F(FlyPickupTest, FlyingPicksTheGiftUpWithNoCoinsAndAFade) {
    // Zero coins would be refused in the paid modes, so a pickup that fires here shows that no
    // price applies.
    prefs().setInt(keys::currency, 0);
    GameManager& gm = boarded(AvailableMode::FLY_MODE, 5);
    enter("FlyLevels/Level 5/Pickup");
    EXPECT_EQ(prefs().getInt(keys::currency), 0);
    EXPECT_TRUE(active("Canvas/Fade_Panel"));
    EXPECT_TRUE(active("FlyLevels/Level 5/Delivery"));
    EXPECT_TRUE(gm.player->getComponent<PhysicsBody>()->isKinematic);
    EXPECT_FALSE(active("Canvas/TopBar/PauseBtn"));
    // The hold ends with the fade, after about a second, and not after the five seconds of the
    // paid modes.
    runSeconds(1.05);
    EXPECT_FALSE(active("Canvas/Fade_Panel"));
    EXPECT_TRUE(active("playerFly/FlyBack_Gift"));
    EXPECT_TRUE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_FALSE(gm.player->getComponent<PhysicsBody>()->isKinematic);
}

}  // namespace
}  // namespace yt
