/*
 * Checks what the scene holds once a level has been set up from the stored keys: which opening,
 * level root, vehicle and start position are in use, and what the GameManager records of them. The
 * parameterised tests run the same checks for four modes from one table of scene paths, and the
 * fixtures after them cover the vehicle choice, fly mode, level keys out of range and the
 * controller's record. Setup runs in the first frame after loading. A test that must disturb the
 * scene beforehand therefore calls load, makes its change and then runs frames(1), while the
 * others simply call play.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/kits/MiniMap.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

// Where each mode keeps its levels in the content's gameplay scene.
struct ModeLayout {
    AvailableMode mode;
    const char* openings;  // parent of "Opening 0".."Opening 9"
    const char* levels;    // parent of the level roots
    // Scene path of the vehicle that drives while no vehicle key is stored. It is null for fly
    // mode, where the player is playerFly instead, so test it before use as a path.
    const char* firstVehicle;
};
// GoogleTest finds this by argument-dependent lookup and prints the mode's name in a failure;
// without it the parameter would show as raw bytes.
void PrintTo(const ModeLayout& c, std::ostream* os) { *os << modeName(c.mode); }

const ModeLayout kLayouts[] = {
    {AvailableMode::SLEDGE_MODE, "Openings/Sledge", "Levels", "Vehicles/Sledges/Classic Sledge"},
    {AvailableMode::RACING_MODE, "Openings/Racing", "RacingLevels", "Vehicles/Racing/Racing Sledge"},
    {AvailableMode::TRUCK_MODE, "Openings/Truck", "TruckLevels", "Vehicles/Trucks/Gift Truck"},
    {AvailableMode::FLY_MODE, "Openings/Fly", "FlyLevels", nullptr},
};

class LevelSetupTest : public GamePlayTest, public ::testing::WithParamInterface<ModeLayout> {};

TEST_P(LevelSetupTest, OnlyTheChosenLevelsOpeningIsOnAndItsRootIsRecorded) {
    const ModeLayout& m = GetParam();
    // Level 6 lies inside the range, so neither a fallback to level 0 nor clamping to level 9
    // could pass for the right choice.
    GameManager& gm = play(m.mode, 6);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(active(std::string(m.openings) + "/Opening " + std::to_string(i)), i == 6) << "opening " << i;
    EXPECT_EQ(gm.levelRoot(), &at(std::string(m.levels) + "/Level 6"));
    // A fly level's music is a child of its own, not the level audio.
    EXPECT_EQ(gm.levelAudio() == nullptr, m.mode == AvailableMode::FLY_MODE);
    // Each mode records its root in a field of its own, while levelRoot() answers for whichever
    // mode is played. Both are held to the same object, so filling another mode's field fails
    // here. Fly mode is the final branch, so a new mode would land there unless it gets its own.
    const Ref<SceneObject>* root = m.mode == AvailableMode::SLEDGE_MODE   ? &gm.currentLevel
                                   : m.mode == AvailableMode::RACING_MODE ? &gm.RacingcurrentLevel
                                   : m.mode == AvailableMode::TRUCK_MODE  ? &gm.currentLevel_Truck
                                                                          : &gm.currentLevel_Fly;
    EXPECT_EQ(root->get(), &at(std::string(m.levels) + "/Level 6"));
    // Play has not begun: no pause control, no map, no objective, no close control.
    EXPECT_FALSE(active("Canvas/TopBar/PauseBtn"));
    EXPECT_FALSE(active("Canvas/Map"));
    EXPECT_FALSE(active("Canvas/objectivePanel"));
    // activeSelf reads the control's own switch. Its panel is off already, so a check that counted
    // the parents would pass whatever state the control was left in.
    EXPECT_FALSE(at("Canvas/objectivePanel/GoObjective").activeSelf());
    EXPECT_FALSE(gm.timeStar);
}

TEST_P(LevelSetupTest, WithTheVehicleKeyAbsentTheFirstVehicleDrives) {
    const ModeLayout& m = GetParam();
    GameManager& gm = play(m.mode, 0);
    if (!m.firstVehicle) {
        EXPECT_EQ(gm.player.get(), &at("playerFly"));
        return;
    }
    EXPECT_EQ(gm.player.get(), &at(m.firstVehicle));
    EXPECT_TRUE(active(m.firstVehicle));
    EXPECT_EQ(gm.MiniMap->target.get(), &at(m.firstVehicle));
}

// The last argument makes each mode's name the suffix of its test names, so the names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryMode, LevelSetupTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(modeName(p.param.mode)); });

class SledgeSetupTest : public GamePlayTest {};

TEST_F(SledgeSetupTest, ThePointerPicksTheVehiclePlacesItAndMakesItThePlayer) {
    // The key must be stored before the frame below runs the setup that reads it. Indexes count
    // from 0, so 2 picks the third of the four sledges, Frost Glider.
    prefs().setInt(keys::pointer, 2);
    load(AvailableMode::SLEDGE_MODE, 4);
    // Something left on by an earlier stage of the scene is switched off.
    at("Vehicles/Sledges/Classic Sledge").setActive(true);
    frames(1);
    GameManager& gm = *GameManager::instance();
    const std::vector<std::string> sledges = {"Classic Sledge", "Holly Runner", "Frost Glider", "Aurora Sleigh"};
    for (std::size_t i = 0; i < sledges.size(); ++i)
        EXPECT_EQ(active("Vehicles/Sledges/" + sledges[i]), i == 2) << sledges[i];
    SceneObject& sledge = at("Vehicles/Sledges/Frost Glider");
    EXPECT_EQ(gm.player.get(), &sledge);
    const Transform& start = at("Levels/Level 4/VehicleStart").transform();
    // Only x and z are compared; the sledge's height is not held to the marker's.
    EXPECT_NEAR(sledge.transform().position().x, start.position().x, 1e-4);
    EXPECT_NEAR(sledge.transform().position().z, start.position().z, 1e-4);
    const Transform& santaStart = at("Levels/Level 4/SantaStart").transform();
    const Vector3 santa = at("Santa").transform().position();
    EXPECT_NEAR(santa.x, santaStart.position().x, 1e-4);
    EXPECT_NEAR(at("Santa").transform().rotation().eulerAngles().y, santaStart.rotation().eulerAngles().y, 1e-3);
    EXPECT_EQ(gm.MiniMap->target.get(), &sledge);
    EXPECT_TRUE(active("Cameras/MainCam"));
    EXPECT_TRUE(active("Cameras/Rcc_Camera"));
}

TEST_F(SledgeSetupTest, TheNextControlIsOfferedBelowTheLastLevelOnly) {
    // The range takes its element type from the first pair, so that one has to spell out
    // std::pair. Levels 8 and 9 stand on either side of the change: 8 still has a level after it,
    // 9 has none.
    for (const auto& [level, offered] : {std::pair{0, true}, {8, true}, {9, false}}) {
        play(AvailableMode::SLEDGE_MODE, level);
        EXPECT_EQ(at("Canvas/Win_Panel/Buttons/NextBtn").activeSelf(), offered) << "level " << level;
    }
}

TEST_F(SledgeSetupTest, AVehicleIndexBeyondTheListDrivesTheFirstVehicleWithAnErrorLine) {
    prefs().setInt(keys::pointer, 7);
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 0);
    // An index past the list falls back to entry 0 and is not clamped to the last entry, 3. A
    // level key out of range behaves differently: it goes to the nearest end.
    EXPECT_EQ(gm.player.get(), &at("Vehicles/Sledges/Classic Sledge"));
    EXPECT_THAT(log.errors(), ::testing::Contains("GameManager: \"pointer\" is 7 but vehicles has 4 entries; using entry 0"));
}

class FlySetupTest : public GamePlayTest {};

TEST_F(FlySetupTest, TheFlyingSantaIsThePlayerAndNoVehicleListIsTouched) {
    load(AvailableMode::FLY_MODE, 3);
    at("Vehicles/Sledges/Holly Runner").setActive(true);  // fly mode leaves it as it is
    frames(1);
    GameManager& gm = *GameManager::instance();
    EXPECT_EQ(gm.player.get(), &at("playerFly"));
    EXPECT_TRUE(active("playerFly"));
    EXPECT_TRUE(active("Vehicles/Sledges/Holly Runner"));
    // The classic sledge is the one that drives by default in sledge mode, so finding it off shows
    // that fly mode did not run that choice.
    EXPECT_FALSE(active("Vehicles/Sledges/Classic Sledge"));
    EXPECT_FALSE(active("Cameras/MainCam"));
    EXPECT_FALSE(active("Santa"));
    EXPECT_FALSE(active("playerFly/FlyBack_Gift"));
    const Vector3 start = at("FlyLevels/Level 3/FlyStart").transform().position();
    EXPECT_NEAR(at("playerFly").transform().position().y, start.y, 1e-4);
    EXPECT_NEAR(at("playerFly").transform().position().x, start.x, 1e-4);
    EXPECT_EQ(gm.MiniMap->target.get(), &at("playerFly"));
}

// The level index beyond the levels: the racing skip reward on the last level
// raises "RacingLevel" to 10.
class LevelKeyTest : public GamePlayTest {};

TEST_F(LevelKeyTest, AKeyPastTheLastLevelSetsUpTheLastLevelWithOneErrorLine) {
    GameManager& gm = play(AvailableMode::RACING_MODE, 10);
    // The key 10 is clamped to 9, so the opening, the recorded root and the missing next control
    // all match those of the last level.
    EXPECT_TRUE(active("Openings/Racing/Opening 9"));
    EXPECT_EQ(gm.RacingcurrentLevel.get(), &at("RacingLevels/Level 9"));
    EXPECT_FALSE(at("Canvas/Win_Panel/Buttons/NextBtn").activeSelf());
    runSeconds(8.2);  // the opening reads the key again for the objective
    EXPECT_TRUE(active("Canvas/objectivePanel/Racing/Objective 9"));
    gm.HideObjective();
    EXPECT_TRUE(active("RacingLevels/Level 9"));
    // The whole list is compared, so a repeated line would fail. The key is read at setup and
    // again for the objective, yet the error may be logged once only.
    EXPECT_EQ(log.errors(), std::vector<std::string>{
                                "GameManager: \"RacingLevel\" is 10, outside the levels 0 to 9; setting up level 9"});
}

TEST_F(LevelKeyTest, ANegativeKeySetsUpTheFirstLevel) {
    // The key -2 is clamped to 0, with a single error line as at the upper end.
    GameManager& gm = play(AvailableMode::TRUCK_MODE, -2);
    EXPECT_TRUE(active("Openings/Truck/Opening 0"));
    EXPECT_EQ(gm.currentLevel_Truck.get(), &at("TruckLevels/Level 0"));
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(LevelKeyTest, AShortPerLevelListIsReportedAndSkippedWithoutACrash) {
    GameManager& gm = load(AvailableMode::SLEDGE_MODE, 7);
    // Three entries leave the indexes 0 to 2, so level 7 has none in either list. The cut has to
    // come before the frame below, in which setup reads the lists.
    gm.LevelAnimations.resize(3);
    gm.startPosition.resize(3);
    frames(1);
    // Both lines must be there, in whichever order; further errors would not fail this check.
    EXPECT_THAT(log.errors(), ::testing::IsSupersetOf({"GameManager: LevelAnimations has no entry 7 (it has 3); skipped",
                                                       "GameManager: startPosition has no entry 7 (it has 3); skipped"}));
    EXPECT_FALSE(active("Openings/Sledge/Opening 7"));
    runSeconds(6.2);  // the opening goes on to the objective all the same
    EXPECT_TRUE(active("Canvas/objectivePanel/Sledge/Objective 7"));
}

// The controller's record and the time scale.
class ControllerRecordTest : public GamePlayTest {};

TEST_F(ControllerRecordTest, EachLoadedSceneRecordsItsOwnControllerAndASecondOneDoesNotReplaceIt) {
    engine.time().setTimeScale(0);  // a win leaves it at 0
    GameManager& first = play(AvailableMode::SLEDGE_MODE, 0);
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    // The second controller joins a scene whose first one is still there. No frame runs before the
    // check, so the record has to survive the adding itself.
    SceneObject& extra = engine.scenes().activeScene()->createObject("Second controller");
    GameManager& second = extra.addComponent<GameManager>();
    EXPECT_EQ(GameManager::instance(), &first);
    (void)second;

    // Loading a scene anew does hand the record over, unlike a second controller in the same
    // scene. `first` belongs to the earlier scene, so do not use it from here on.
    GameManager& reloaded = play(AvailableMode::SLEDGE_MODE, 1);
    EXPECT_EQ(GameManager::instance(), &reloaded);
    EXPECT_EQ(reloaded.currentLevel.get(), &at("Levels/Level 1"));
}

}  // namespace
}  // namespace yt
