/*
 * Sends coins trigger entries and checks the saved currency, which must rise by ten for a player's
 * entry, along with the sparkle, the top bar text and the coin's removal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/level/SavedProgress.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

class CoinsTest : public GamePlayTest {};

TEST_F(CoinsTest, ACoinAddsTenShowsItsEffectAndGoesAfterAThirdOfASecond) {
    prefs().setInt(keys::currency, 5);
    boarded(AvailableMode::SLEDGE_MODE, 0);
    enter("Levels/Level 0/Coins/Coin 1");
    EXPECT_EQ(prefs().getInt(keys::currency), 15);
    EXPECT_TRUE(active("Levels/Level 0/Coins/Coin 1/Sparkle"));
    runSeconds(0.15);  // the entry came at most five frames ago
    EXPECT_NE(engine.scenes().activeScene()->find("Levels/Level 0/Coins/Coin 1"), nullptr);
    // Brackets the removal: the coin must still exist after 0.15 s and be gone after 0.35 s, just
    // past a third of a second.
    runSeconds(0.2);
    EXPECT_EQ(engine.scenes().activeScene()->find("Levels/Level 0/Coins/Coin 1"), nullptr);
    EXPECT_EQ(at("Canvas/TopBar/Coins").getComponent<Text>()->text, "15");
}

TEST_F(CoinsTest, TwoEntriesBeforeTheCoinGoesAddTwentyAndOtherTagsNothing) {
    prefs().setInt(keys::currency, 0);
    boarded(AvailableMode::TRUCK_MODE, 4);
    enter("TruckLevels/Level 4/Coins/Coin 0", "AI");
    EXPECT_EQ(prefs().getInt(keys::currency), 0);
    enter("TruckLevels/Level 4/Coins/Coin 0");
    // The coin still exists here, because its removal waits, so it pays twice: 0 + 10 + 10.
    enter("TruckLevels/Level 4/Coins/Coin 0");
    EXPECT_EQ(prefs().getInt(keys::currency), 20);
}

}  // namespace
}  // namespace yt
