#include <gtest/gtest.h>

#include "game/interactions/Coins_Collect.h"
#include "game/level/SavedProgress.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// A coin built in code, with its effect, and two colliders that touch it: the
// player's and a rival's.
class CoinTest : public ::testing::Test {
protected:
    test::TempDir data;
    Engine engine;
    Scene* scene = nullptr;
    SceneObject* coin = nullptr;
    SceneObject* effect = nullptr;
    Collider* volume = nullptr;
    Collider* player = nullptr;
    Collider* rival = nullptr;

    void SetUp() override {
        SettingsStore::open(engine, data.path()).setInt(keys::currency, 5);
        scene = &test::loadScene(engine, "Coins", [&](Scene& s) {
            coin = &s.createObject("Coin");
            auto& trigger = coin->addComponent<SphereCollider>();
            trigger.isTrigger = true;
            volume = &trigger;
            coin->addComponent<Coins_Collect>();
            effect = &s.createObject("Sparkle", coin);
            effect->setActive(false);
            player = &collider(s, "Santa", "Player");
            rival = &collider(s, "Rival", "AI");
        });
        frames(1);
    }
    static Collider& collider(Scene& s, const char* name, const char* tag) {
        SceneObject& o = s.createObject(name);
        o.setTag(tag);
        return o.addComponent<SphereCollider>();
    }
    // `who` enters the coin at the next physics step: of 0.02 s, so one of the
    // next two frames holds it.
    void enter(Collider& who) {
        PhysicsWorld::of(engine).injectEnter(*volume, who);
        frames(2);
    }
    void frames(int n) { engine.runFrames(n, test::kFrame); }
    int balance() { return SettingsStore::of(engine).getInt(keys::currency); }
    bool coinThere() const { return scene->find("Coin") != nullptr; }
};

TEST_F(CoinTest, ThePlayerEnteringAddsTenShowsTheEffectAndTheCoinGoesAfterItsDelay) {
    enter(*player);
    EXPECT_EQ(balance(), 15);
    EXPECT_TRUE(effect->activeSelf());
    frames(12);  // well within the 0.3 s, counted from the entry two frames ago
    EXPECT_TRUE(coinThere());
    frames(10);
    EXPECT_FALSE(coinThere());
}

TEST_F(CoinTest, AnotherTagLeavesTheCoinAndTheBalanceAlone) {
    enter(*rival);
    EXPECT_EQ(balance(), 5);
    EXPECT_FALSE(effect->activeSelf());
    frames(30);
    EXPECT_TRUE(coinThere());
}

TEST_F(CoinTest, EveryEntryBeforeTheCoinGoesCounts) {
    enter(*player);
    enter(*player);
    EXPECT_EQ(balance(), 25);
}

}  // namespace
}  // namespace yt
