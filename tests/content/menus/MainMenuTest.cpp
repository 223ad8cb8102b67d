/*
 * Exercises the main menu scene through its manager and the objects on its canvas: the first
 * coins, the music switch, the vehicle carousel, buying, unlock badges, the ways back and the ways
 * out. A test that needs certain coins, flags or purchase records writes them to the settings
 * store before open(), so that the menu starts with them. It then calls the manager or presses
 * buttons, and checks the store, the texts and which objects are active. The store and the
 * carousel's place outlast a scene load, so a second open() within a test stands for coming back
 * to the menu.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/level/SFXmanager.h"
#include "menus/BuyInfoScript.h"
#include "menus/MainMenuManager.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GamePlayFixture.h"
#include "support/TempDir.h"

namespace yt {
namespace {

// The content's main menu, loaded straight (no splash, so no ad layer) unless
// a test settles in it through the splash.
class MainMenuTest : public test::GamePlayTest {
protected:
    // Throws instead of returning null, so a scene without a manager fails the test with a message
    // and callers can use the reference unchecked. Each load brings a manager of its own: after a
    // second open(), use the reference that call returned.
    MainMenuManager& menu() {
        MainMenuManager* m = MainMenuManager::main();
        if (!m) throw std::runtime_error("no main menu");
        return *m;
    }
    // Loads the main menu and runs its first frame.
    MainMenuManager& open() {
        engine.scenes().load("MainMenu");
        frames(1);
        return menu();
    }
    std::string text(const std::string& path) { return at(path).getComponent<Text>()->text; }
    // This and the next two helpers read an object's own active flag, not whether it is on screen.
    // They therefore give an answer while the vehicle panel itself is hidden, as it is when the
    // menu opens.
    bool shown(const std::string& vehicle) { return at("Canvas/vehicleSelectPanel/Displays/" + vehicle).activeSelf(); }
    bool startOffered() { return at("Canvas/vehicleSelectPanel/Start").activeSelf(); }
    bool buyOffered() { return at("Canvas/vehicleSelectPanel/Buy").activeSelf(); }
    std::string carInfo() { return text("Canvas/vehicleSelectPanel/CarInfo"); }
    // A failed ASSERT_TRUE leaves this helper but not the test that called it, so the test goes on
    // with the failure recorded.
    void press(const std::string& path) {
        ASSERT_TRUE(at(path).getComponent<Button>()->click()) << path << " cannot be pressed";
    }
    // From the main panel to panel `depth` (1 mode, 2 level, 3 vehicle) in sledge mode, as a player goes.
    void reach(int depth) {
        // Entry i leads from panel i to panel i + 1, so depth may be at most 3. A depth of 2
        // presses Play and then Sledge, and ends on the level panel.
        const char* controls[] = {"Canvas/MainPanel/Play", "Canvas/ModePanel/Sledge",
                                  "Canvas/LevelSelectPanel/Level 0"};
        for (int i = 0; i < depth; ++i) {
            press(controls[i]);
            // Long enough for the loading panel between two panels to finish; the next control
            // would otherwise be pressed before its panel is up.
            runGameSeconds(1.6);
        }
    }
    // Runs until `seconds` of game time have passed: an interstitial asked for
    // on the way holds the menu still while it is on screen.
    void runGameSeconds(double seconds) {
        // The deadline is set on the game's clock and not as a number of frames, so time during
        // which the menu is held still does not use up the wait.
        const double until = engine.time().time() + seconds;
        runUntil([&] { return Time::reached(engine.time().time(), until); }, 30);
    }
    // A running total of the one-shot sounds played, so tests compare it with a count taken
    // earlier and not with a fixed number.
    int clicks() { return SFXmanager::SFXinstance()->Audio->oneShotCount(); }
    bool badge(const char* name) {
        // Each badge lies under the vehicle it belongs to: bagi2_Unlock under the Frost Glider,
        // and any other name is looked for under the Aurora Sleigh.
        const std::string owner = std::string(name) == "bagi2_Unlock" ? "Frost Glider" : "Aurora Sleigh";
        return at("Canvas/vehicleSelectPanel/Displays/" + owner + "/" + name).activeSelf();
    }
};

// ---- First run and balance ----------------------------------------------------------------

TEST_F(MainMenuTest, TheFirstStartGrantsOneHundredAndFiftyCoinsOnce) {
    // The store holds no CoinsGive yet, so this start counts as the first: it grants the coins and
    // sets CoinsGive to 1, which keeps later starts from granting again.
    open();
    EXPECT_EQ(prefs().getInt(keys::currency), 150);
    EXPECT_EQ(prefs().getInt(keys::Coins), 150);
    EXPECT_EQ(prefs().getInt(keys::CoinsGive), 1);
    EXPECT_EQ(text("Canvas/MainPanel/Coins"), "150");
    prefs().setInt(keys::currency, 40);  // spent in the meantime
    // A repeated grant would bring the balance back to 150. currency is the balance that is spent
    // from and shown; Coins keeps the amount granted.
    open();
    EXPECT_EQ(prefs().getInt(keys::currency), 40);
    EXPECT_EQ(prefs().getInt(keys::Coins), 150);
    EXPECT_EQ(text("Canvas/MainPanel/Coins"), "40");
}

TEST_F(MainMenuTest, TheMenuOpensOnTheMainPanel) {
    open();
    EXPECT_TRUE(active("Canvas/MainPanel"));
    EXPECT_FALSE(active("Canvas/ModePanel"));
    EXPECT_FALSE(active("Canvas/vehicleSelectPanel"));
    // Asked for its own flag, because its parent panel is hidden here and active() would be false
    // whatever the flag said. The control appears once a mode is selected.
    EXPECT_FALSE(at("Canvas/ModePanel/ModeNext").activeSelf());
}

// ---- Music ------------------------------------------------------------------------------

TEST_F(MainMenuTest, TheMusicIsOnAtTheFirstStartAndTheSwitchHoldsAcrossARestart) {
    MainMenuManager& m = open();
    EXPECT_EQ(m.MainAudio->volume, 1.0f);
    // The control on screen names what pressing it does, so SoundOff is the one offered while the
    // music plays.
    EXPECT_TRUE(active("Canvas/MainPanel/SoundOff"));
    EXPECT_FALSE(active("Canvas/MainPanel/SoundOn"));
    m.SoundOff();
    EXPECT_EQ(prefs().getInt(keys::sound), 0);
    EXPECT_EQ(m.MainAudio->volume, 0.0f);

    MainMenuManager& again = open();  // as after a restart: the store is all that is kept
    EXPECT_EQ(again.MainAudio->volume, 0.0f);
    EXPECT_TRUE(active("Canvas/MainPanel/SoundOn"));
    EXPECT_FALSE(active("Canvas/MainPanel/SoundOff"));
    // Switching back on is checked across a load as well, so both values of the setting are known
    // to be read at the start.
    again.SoundOn();
    MainMenuManager& third = open();
    EXPECT_EQ(third.MainAudio->volume, 1.0f);
    EXPECT_TRUE(active("Canvas/MainPanel/SoundOff"));
}

// ---- The carousel ------------------------------------------------------------------------

TEST_F(MainMenuTest, TheCarouselWrapsBothWaysAndLogsOnlyGoingForward) {
    MainMenuManager& m = open();
    EXPECT_TRUE(shown("Classic Sledge"));
    EXPECT_TRUE(active("Showroom/Models/Classic Sledge"));
    // The count must not move at all on the step back, so any log line written on that step would
    // fail the test.
    const std::size_t before = log.lines().size();
    // false steps back: from index 0 the carousel wraps to 3, the last of the four vehicles. The
    // showroom model and the stored pointer have to follow the display.
    m.VehicleSelectOn(false);
    EXPECT_TRUE(shown("Aurora Sleigh"));
    EXPECT_FALSE(shown("Classic Sledge"));
    EXPECT_TRUE(active("Showroom/Models/Aurora Sleigh"));
    EXPECT_EQ(prefs().getInt(keys::pointer), 3);
    EXPECT_EQ(log.lines().size(), before);
    m.VehicleSelectOn(true);
    EXPECT_TRUE(shown("Classic Sledge"));
    EXPECT_EQ(prefs().getInt(keys::pointer), 0);
    // The step forward wraps from 3 to 0 and logs one line, the new index.
    ASSERT_EQ(log.lines().size(), before + 1);
    EXPECT_EQ(log.lines().back().text, "0");
    m.VehicleSelectOn(true);
    EXPECT_EQ(log.lines().back().text, "1");
}

TEST_F(MainMenuTest, TheCarouselKeepsItsPlaceAcrossLoadsWithinARun) {
    // Two steps forward from index 0 reach 2, the Frost Glider. The pointer is then overwritten
    // with 0, so getting 2 back shows that the place is not taken from the store.
    MainMenuManager& m = open();
    m.VehicleSelectOn(true);
    m.VehicleSelectOn(true);
    prefs().setInt(keys::pointer, 0);  // the level does not change it, but the menu writes it afresh
    open();
    EXPECT_TRUE(shown("Frost Glider"));
    EXPECT_EQ(prefs().getInt(keys::pointer), 2);
}

// ---- Buying -------------------------------------------------------------------------------

struct PurchaseCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and hold no
    // spaces.
    const char* name;
    int balance;
    int vehicle;           // carousel index
    // Whether the purchase record is written before the menu opens.
    bool alreadyOwned;
    int balanceAfter;
    // Also true for the free sledge, which is owned without a record.
    bool ownedAfter;
    const char* says;  // the vehicle panel's info text afterwards
};
// gtest finds this by its name and prints the case's name in its reports, where it would otherwise
// dump the struct's bytes.
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

class PurchaseTest : public MainMenuTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, APurchaseTakesThePriceOnceAndOnlyWithEnoughCoins) {
    const PurchaseCase& c = GetParam();
    // Marks the first grant as already made; without it the menu would start with 150 coins in
    // place of the case's balance.
    prefs().setInt(keys::CoinsGive, 1);
    prefs().setInt(keys::currency, c.balance);
    const std::vector<std::string> names = {"Classic Sledge", "Holly Runner", "Frost Glider", "Aurora Sleigh"};
    const std::string& name = names[static_cast<std::size_t>(c.vehicle)];
    // A purchase record is the vehicle's name, stored under that same name as the key.
    if (c.alreadyOwned) prefs().setString(name, name);
    MainMenuManager& m = open();
    // Counts from index 0, where the carousel stands at the start of the test.
    for (int i = 0; i < c.vehicle; ++i) m.VehicleSelectOn(true);
    // Ties the names above to the scene: if the carousel's order changed, the test would stop here
    // and not go on to judge the wrong vehicle.
    ASSERT_EQ(m.listOfVehiclesCameras[static_cast<std::size_t>(c.vehicle)]->getComponent<BuyInfoScript>()->carName,
              name);
    // Called on the manager directly, so the cases in which the vehicle is already owned reach the
    // purchase code although the Buy control is hidden. For those the balance, the record and the
    // info text must stay as they were.
    m.BuyButton();
    EXPECT_EQ(prefs().getInt(keys::currency), c.balanceAfter);
    EXPECT_EQ(m.owned(c.vehicle), c.ownedAfter);
    EXPECT_EQ(startOffered(), c.ownedAfter);
    EXPECT_EQ(text("Canvas/vehicleSelectPanel/Coins"), std::to_string(c.balanceAfter));
    if (c.ownedAfter) {
        EXPECT_FALSE(at("Canvas/vehicleSelectPanel/Buy").activeSelf());
    }
    // A purchase writes its record; a refused one writes nothing.
    EXPECT_EQ(prefs().hasKey(name), c.alreadyOwned || c.balanceAfter != c.balance);
    // and is told to the publisher once, with what it cost.
    const auto& events = Analytics::of(engine).events();
    // Looks for a sale whose price equals the coins that went: from 1000 to 100 the event must
    // carry the price "900". Where the balance did not change, no such event may be found.
    const auto bought = std::count_if(events.begin(), events.end(), [&](const AnalyticsEvent& e) {
        return e.name == "vehicle_bought" &&
               std::find(e.parameters.begin(), e.parameters.end(),
                         std::pair<std::string, std::string>{"price", std::to_string(c.balance - c.balanceAfter)}) !=
                   e.parameters.end();
    });
    EXPECT_EQ(bought, c.balanceAfter != c.balance ? 1 : 0);
    EXPECT_EQ(carInfo(), c.says);
}

// The rows imply prices of 150, 500 and 900 for vehicles 1 to 3. The balances lie around them: 150
// buys the Holly Runner and leaves 0, 499 is one coin short of the Frost Glider, and 780 is 120
// short of the Aurora Sleigh.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseTest,
    ::testing::Values(PurchaseCase{"exactlyThePrice", 150, 1, false, 0, true, "Holly Runner is yours"},
                      PurchaseCase{"oneCoinShort", 499, 2, false, 499, false, "1 more coin needed"},
                      PurchaseCase{"wellShort", 780, 3, false, 780, false, "120 more coins needed"},
                      PurchaseCase{"nothingToSpend", 0, 1, false, 0, false, "150 more coins needed"},
                      PurchaseCase{"plenty", 1000, 3, false, 100, true, "Aurora Sleigh is yours"},
                      PurchaseCase{"alreadyBought", 1000, 1, true, 1000, true, "Choose your sledge"},
                      PurchaseCase{"theFreeSledge", 1000, 0, false, 1000, true, "Choose your sledge"}),
    [](const auto& p) { return std::string(p.param.name); });

// Whenever the new balance is written, the vehicle it paid for is written
// with it: a kill between two writes must not take the coins and give nothing.
TEST_F(MainMenuTest, APurchaseWritesTheBalanceAndTheRecordTogether) {
    prefs().setInt(keys::CoinsGive, 1);
    prefs().setInt(keys::currency, 600);
    MainMenuManager& m = open();
    m.VehicleSelectOn(true);
    m.VehicleSelectOn(true);  // Frost Glider, 500
    std::vector<std::string> whenCommitted;
    // Notes, for each key as it is committed, whether the vehicle's record can already be read
    // from the store. Calls with committed false are left out.
    prefs().setWriteObserver([&](std::string_view key, const SettingsStore::Stored* value, bool committed) {
        (void)value;
        if (committed) whenCommitted.push_back(std::string(key) + (prefs().hasKey("Frost Glider") ? " with record" : " alone"));
    });
    m.BuyButton();
    // The observer holds references to locals of this test, so it is taken off as soon as the
    // purchase is done.
    prefs().setWriteObserver({});
    // ElementsAre fixes both the number and the order of the commits. "currency alone" would mean
    // that the coins had gone while the vehicle was not yet recorded.
    EXPECT_THAT(whenCommitted, ::testing::ElementsAre("currency with record", "Frost Glider with record"));
    EXPECT_EQ(prefs().getInt(keys::currency), 100);
}

// One vehicle, whether it was bought before the menu opened, and the text its price tag must then
// show. The free sledge counts as owned without a purchase.
struct TagCase {
    const char* name;
    int vehicle;
    bool bought;
    const char* tag;
};
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class PriceTagTest : public MainMenuTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(PriceTagTest, AVehicleThePlayerOwnsShowsOwnedInPlaceOfItsPrice) {
    const TagCase& c = GetParam();
    const std::vector<std::string> names = {"Classic Sledge", "Holly Runner", "Frost Glider", "Aurora Sleigh"};
    const std::string& name = names[static_cast<std::size_t>(c.vehicle)];
    prefs().setInt(keys::CoinsGive, 1);
    // Written before open(), so the tag has to come from the stored record and not from a purchase
    // made in this menu.
    if (c.bought) prefs().setString(name, name);
    MainMenuManager& m = open();
    for (int i = 0; i < c.vehicle; ++i) m.VehicleSelectOn(true);
    EXPECT_EQ(text("Canvas/vehicleSelectPanel/Displays/" + name + "/Price"), c.tag);
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceTagTest,
                         ::testing::Values(TagCase{"theFreeSledge", 0, false, "Owned"},
                                           TagCase{"bought", 1, true, "Owned"},
                                           TagCase{"notBought", 2, false, "500 coins"},
                                           TagCase{"boughtDearest", 3, true, "Owned"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenuTest, ThePriceTagTurnsToOwnedOnPurchaseAndStaysOnTheWayRound) {
    prefs().setInt(keys::CoinsGive, 1);
    prefs().setInt(keys::currency, 150);
    MainMenuManager& m = open();
    m.VehicleSelectOn(true);
    const std::string tag = "Canvas/vehicleSelectPanel/Displays/Holly Runner/Price";
    EXPECT_EQ(text(tag), "150 coins");
    m.BuyButton();
    EXPECT_EQ(text(tag), "Owned");
    // Four steps are one full turn of the carousel, so the Holly Runner is left and shown again; a
    // tag rewritten on display would fall back to its price here.
    for (int i = 0; i < 4; ++i) m.VehicleSelectOn(true);
    EXPECT_EQ(text(tag), "Owned");
}

TEST_F(MainMenuTest, TheRefusalIsSaidUntilTheCarouselMoves) {
    prefs().setInt(keys::CoinsGive, 1);
    prefs().setInt(keys::currency, 100);
    MainMenuManager& m = open();
    m.VehicleSelectOn(true);
    m.BuyButton();
    // The Holly Runner costs 150, so with 100 coins 50 are lacking.
    EXPECT_EQ(carInfo(), "50 more coins needed");
    m.VehicleSelectOn(true);
    EXPECT_EQ(carInfo(), "Choose your sledge");
}

TEST_F(MainMenuTest, TheVehiclePanelsBalanceFollowsEveryChangeAtOnce) {
    // CoinsGive is not set here, so the first start grants 150 coins, exactly the price of the
    // Holly Runner, and the purchase leaves 0.
    MainMenuManager& m = open();
    m.VehicleSelectOn(true);
    m.BuyButton();
    EXPECT_EQ(text("Canvas/vehicleSelectPanel/Coins"), "0");
    prefs().setInt(keys::currency, 730);  // any other change, not made by the panel itself
    // The new value is written straight to the store, so the labels get one frame to pick it up.
    // Both panels' labels must change, though neither panel made the change.
    frames(1);
    EXPECT_EQ(text("Canvas/vehicleSelectPanel/Coins"), "730");
    EXPECT_EQ(text("Canvas/MainPanel/Coins"), "730");
}

TEST_F(MainMenuTest, AVehicleAFlagOpensIsNotSold) {
    prefs().setInt(keys::CoinsGive, 1);
    prefs().setInt(keys::currency, 1000);
    // This flag alone makes the vehicle startable, and the 1000 coins would cover its price of
    // 900, so it is the flag and not the balance that must stop the sale.
    prefs().setInt(keys::bagi1, 1);
    MainMenuManager& m = open();
    m.VehicleSelectOn(false);  // the Aurora Sleigh
    m.BuyButton();             // as a call by name would; the control itself is hidden
    EXPECT_EQ(prefs().getInt(keys::currency), 1000);
    EXPECT_FALSE(prefs().hasKey("Aurora Sleigh"));
}

// ---- The start control and the unlock badges ------------------------------------------------

// What the vehicle panel shows of a vehicle, reached on the carousel and
// again when the menu starts on it (as after a level).
struct OfferCase {
    // The flags and the record are what the store holds before the menu opens; start, buy and
    // badge are what must be seen for the vehicle at that index.
    const char* name;
    int bagi1, bagi2;
    const char* bought;  // a purchase record, or nullptr
    int vehicle;
    bool start;
    bool buy;
    int badge;  // whether its own badge is on screen: 1, 0, or -1 for a vehicle without one
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class OfferTest : public MainMenuTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferTest, StartBuyAndTheLockFollowWhetherTheVehicleMayStart) {
    const OfferCase& c = GetParam();
    prefs().setInt(keys::bagi1, c.bagi1);
    prefs().setInt(keys::bagi2, c.bagi2);
    if (c.bought) prefs().setString(c.bought, c.bought);
    // Indexed by vehicle. The first two have no badge, and their cases give -1, so the null
    // entries are not read.
    const char* badges[] = {nullptr, nullptr, "Frost Glider/bagi2_Unlock", "Aurora Sleigh/bagi3_Unlock"};
    const auto check = [&](const char* when) {
        EXPECT_EQ(startOffered(), c.start) << when;
        EXPECT_EQ(buyOffered(), c.buy) << when;
        if (c.badge >= 0) {
            EXPECT_EQ(active(std::string("Canvas/vehicleSelectPanel/Displays/") + badges[c.vehicle]), c.badge == 1)
                << when;
        }
    };
    MainMenuManager& m = open();
    // The badges are checked with active(), which needs the panel above them to be on; the load
    // further down brings the panel back hidden, so it is turned on again there.
    at("Canvas/vehicleSelectPanel").setActive(true);
    for (int i = 0; i < c.vehicle; ++i) m.VehicleSelectOn(true);
    check("on the carousel");
    open();  // the carousel keeps its place: the menu starts on the same vehicle
    at("Canvas/vehicleSelectPanel").setActive(true);
    check("at the menu's start");
}

// Without a flag or a record a vehicle offers Buy and keeps its badge. Either flag alone, or a
// purchase, turns this round for the vehicle shown: Start is offered, Buy is hidden and the badge
// is gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfferTest,
    ::testing::Values(OfferCase{"lockedFrostGlider", 0, 0, nullptr, 2, false, true, 1},
                      OfferCase{"lockedAuroraSleigh", 0, 0, nullptr, 3, false, true, 1},
                      OfferCase{"lockedHollyRunner", 0, 0, nullptr, 1, false, true, -1},
                      OfferCase{"firstFlagFrostGlider", 1, 0, nullptr, 2, true, false, 0},
                      OfferCase{"firstFlagAuroraSleigh", 1, 0, nullptr, 3, true, false, 0},
                      OfferCase{"firstFlagHollyRunner", 1, 0, nullptr, 1, true, false, -1},
                      OfferCase{"secondFlagFrostGlider", 0, 1, nullptr, 2, true, false, 0},
                      OfferCase{"secondFlagAuroraSleigh", 0, 1, nullptr, 3, true, false, 0},
                      OfferCase{"boughtFrostGlider", 0, 0, "Frost Glider", 2, true, false, 0},
                      OfferCase{"freeClassicSledge", 0, 0, nullptr, 0, true, false, -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenuTest, BothBadgesShowAfterTheStartWhateverTheFlags) {
    prefs().setInt(keys::bagi1, 1);
    prefs().setInt(keys::bagi2, 1);
    open();
    // The carousel stands on the Classic Sledge and has not moved. Setting a flag does not by
    // itself take a badge away at the start; the next two tests show that a step of the carousel
    // does.
    EXPECT_TRUE(badge("bagi2_Unlock"));
    EXPECT_TRUE(badge("bagi3_Unlock"));
}

TEST_F(MainMenuTest, WithTheFirstFlagEveryVehicleMayStartAndOnlyItsBadgeGoes) {
    prefs().setInt(keys::bagi1, 1);
    prefs().setInt(keys::bagi2, 1);
    MainMenuManager& m = open();
    m.VehicleSelectOn(true);
    EXPECT_TRUE(startOffered());
    // The Holly Runner is the vehicle shown, yet the Frost Glider's badge is gone: with the first
    // flag set, any first step removes it, whichever vehicle comes up.
    EXPECT_FALSE(badge("bagi2_Unlock"));
    EXPECT_TRUE(badge("bagi3_Unlock"));  // the second flag is not consulted
    // The carousel is at 1, so these three steps show vehicles 2, 3 and 0, which is what (i + 1) %
    // 4 gives for the message.
    for (int i = 1; i < 4; ++i) {
        m.VehicleSelectOn(true);
        EXPECT_TRUE(startOffered()) << "vehicle " << (i + 1) % 4;
    }
    // Shown, the Aurora Sleigh may start, so its badge went with it.
    EXPECT_FALSE(badge("bagi3_Unlock"));
}

TEST_F(MainMenuTest, WithOnlyTheSecondFlagVehiclesMayStartAndItsBadgeGoes) {
    prefs().setInt(keys::bagi2, 1);
    MainMenuManager& m = open();
    m.VehicleSelectOn(true);
    // The Holly Runner has no badge of its own, but the second flag opens it too.
    EXPECT_TRUE(startOffered());
    // The Frost Glider may start as well, but it has not been shown yet, and the second flag
    // clears the other vehicle's badge.
    EXPECT_TRUE(badge("bagi2_Unlock"));
    EXPECT_FALSE(badge("bagi3_Unlock"));
}

TEST_F(MainMenuTest, WithoutFlagsOnlyOwnedVehiclesMayStart) {
    MainMenuManager& m = open();
    EXPECT_TRUE(startOffered());  // the free sledge
    m.VehicleSelectOn(true);
    // The 150 coins of the first start would pay for the Holly Runner, but having the price is not
    // owning it.
    EXPECT_FALSE(startOffered());
    EXPECT_TRUE(at("Canvas/vehicleSelectPanel/Buy").activeSelf());
}

// ---- Going back ------------------------------------------------------------------------------

struct BackCase {
    // A way back goes from panel through loading to before; the last is the panel that must be on
    // at the end.
    const char* name;
    int depth;  // the panel gone back from: 1 mode, 2 level, 3 vehicle
    const char* panel;
    const char* loading;
    const char* before;
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackTest : public MainMenuTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackTest, BackGoesToThePanelBeforeThroughItsLoadingPanelAndAsksForNoAd) {
    const BackCase& c = GetParam();
    // Goes in through the splash, so the ad layer is there and would log a request; with open()
    // there would be no layer to write such a line.
    settleInMainMenu();
    runUntil([&] { return !engine.backgrounded(); });  // the menu starts once the start-up ad has closed
    reach(c.depth);
    ASSERT_TRUE(active(c.panel));
    // Both marks are taken after reach(), so the clicks and the ad requests on the way in are not
    // held against Back.
    const int before = clicks();
    const std::size_t from = mark();
    press(std::string(c.panel) + "/Back");
    EXPECT_TRUE(active(c.loading));
    EXPECT_EQ(clicks(), before + 1);
    // Outlasts the loading panel. The panel left, the loading panel and the one before are all
    // checked, since two of them on at once would also be wrong.
    runSeconds(1.6);
    EXPECT_TRUE(active(c.before));
    EXPECT_FALSE(active(c.panel));
    EXPECT_FALSE(active(c.loading));
    // The facade weighs every interstitial asked for against its time gate.
    for (const std::string& line : layerLines(from))
        EXPECT_THAT(line, ::testing::Not(::testing::StartsWith("LastAdShow")));
}

INSTANTIATE_TEST_SUITE_P(
    EveryPanel, BackTest,
    ::testing::Values(BackCase{"fromTheModePanel", 1, "Canvas/ModePanel", "Canvas/loadingBackToMain",
                               "Canvas/MainPanel"},
                      BackCase{"fromTheLevelPanel", 2, "Canvas/LevelSelectPanel", "Canvas/loadingBackToModes",
                               "Canvas/ModePanel"},
                      BackCase{"fromTheVehiclePanel", 3, "Canvas/vehicleSelectPanel", "Canvas/loadingBackToLevels",
                               "Canvas/LevelSelectPanel"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenuTest, BackDoesNothingOnTheMainPanelNorWhileALoadingPanelIsOn) {
    MainMenuManager& m = open();
    const int before = clicks();
    // Nothing lies before the main panel, so Back must neither show a loading panel nor play its
    // click.
    m.Back();
    EXPECT_TRUE(active("Canvas/MainPanel"));
    EXPECT_FALSE(active("Canvas/loadingBackToMain"));
    EXPECT_EQ(clicks(), before);
    m.Play();
    // If this call were obeyed, two moves would run at once. It must be dropped, and the move that
    // Play began must still end on the mode panel.
    m.Back();  // the mode panel is on its way
    EXPECT_FALSE(active("Canvas/loadingBackToMain"));
    runSeconds(1.6);
    EXPECT_TRUE(active("Canvas/ModePanel"));
    EXPECT_FALSE(active("Canvas/MainPanel"));
}

TEST_F(MainMenuTest, AWayBackMissingFromTheSceneIsReportedAndTheMenuStays) {
    MainMenuManager& m = open();
    reach(2);
    // Clearing the field stands for a scene in which it was not set. Back must then leave the
    // level panel on, since hiding it would leave the player with no panel.
    m.loadingBackToModes = nullptr;
    m.Back();
    // Waits as long as a real move would take, so a change that came late would be seen.
    runSeconds(1.6);
    EXPECT_TRUE(active("Canvas/LevelSelectPanel"));
    EXPECT_FALSE(active("Canvas/ModePanel"));
    EXPECT_THAT(log.errors(), ::testing::Contains(
                                  "MainMenuManager: loadingBackToModes is not set, so Back stays on LevelSelectPanel"));
}

// ---- Leaving the menu ------------------------------------------------------------------------

TEST_F(MainMenuTest, PlayOpensTheModePanelAndStartLoadsTheChosenLevel) {
    MainMenuManager& m = open();
    // This local hides the fixture's clicks() in this test, which is why the count is spelt out
    // again below.
    const int clicks = SFXmanager::SFXinstance()->Audio->oneShotCount();
    m.Play();
    EXPECT_TRUE(active("Canvas/loadingToModes"));
    EXPECT_EQ(SFXmanager::SFXinstance()->Audio->oneShotCount(), clicks + 1);
    runSeconds(1.6);
    EXPECT_TRUE(active("Canvas/ModePanel"));
    EXPECT_FALSE(active("Canvas/MainPanel"));
    m.ModeSelect();
    EXPECT_TRUE(active("Canvas/ModePanel/ModeNext"));
    EXPECT_TRUE(at("Canvas/ModePanel/ModeShinePop").getComponent<Animator>()->enabled());

    // Written after the menu has started and just before the level is chosen: the game scene must
    // set up level 3 from the stored value.
    prefs().setInt("SledgeLevel", 3);
    m.LevelSelector();
    runUntil([&] { return engine.scenes().activeSceneName() == "GamePlay"; });
    // Gives the new scene a frame before its GameManager is asked for the current level.
    frames(1);
    EXPECT_EQ(GameManager::instance()->currentLevel.get(), &at("Levels/Level 3"));
}

// "More games" on a desktop with no web browser: xdg-open runs and fails,
// and the menu says the page could not be opened.
TEST_F(MainMenuTest, MoreGamesSaysSoWhenThePageCannotBeOpened) {
    test::TempDir bin;
    const auto launcher = bin / "xdg-open";
    {
        // The inner scope closes the file, so the script is complete and no longer open for
        // writing when it is run.
        std::ofstream script(launcher);
        script << "#!/bin/sh\nexit 3\n";
    }
    // A file made by ofstream has no execute permission, and xdg-open could not be started without
    // it.
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    // getenv may return null, which std::string must not be built from. The value is copied
    // because the setenv below may invalidate the pointer.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes in front, so its xdg-open is found before any other on the path.
    setenv("PATH", (bin.path().string() + ":" + path).c_str(), 1);
    MainMenuManager& m = open();
    AddressOpener::of(engine).setLaunchBrowser(true);
    ASSERT_TRUE(at("Canvas/MainPanel/MoreGames").getComponent<Button>()->click());
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(text("Canvas/MainPanel/Notice"), "") << "not before the launcher has ended";
    // The launcher ends in wall-clock time, whatever the game's clock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The frames let the menu notice that the launcher has ended, and the short sleep leaves the
    // processor to it. The deadline keeps a launcher that hangs from hanging the test.
    while (text("Canvas/MainPanel/Notice").empty() && std::chrono::steady_clock::now() < until) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(text("Canvas/MainPanel/Notice"), m.cannotOpenText);
    // Stops the test if there is no error, because back() on an empty list is undefined.
    ASSERT_FALSE(log.errors().empty());
    EXPECT_THAT(log.errors().back(), ::testing::HasSubstr("xdg-open ended with status 3"));
}

TEST_F(MainMenuTest, AddressesOtherThanWebPagesAreNotOpened) {
    MainMenuManager& m = open();
    // With launching off, an accepted address is still listed in opened(), so the test can read it
    // without starting a browser.
    AddressOpener::of(engine).setLaunchBrowser(false);
    m.URLopener("https://play.google.com/store/apps/developer?id=Yuletide+Games");
    m.URLopener("file:///etc/passwd");
    // The list must hold the web page and nothing else, so the file address was turned away before
    // it was recorded.
    EXPECT_THAT(AddressOpener::of(engine).opened(),
                ::testing::ElementsAre("https://play.google.com/store/apps/developer?id=Yuletide+Games"));
    // Quit leaves a request on the engine, which the test can read while the process goes on.
    m.Quit();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace yt
