// GameManager: the level controller of the gameplay scene. The scene holds
// all forty levels; the controller turns them into the one level that the
// current-level key of the selected mode names, runs its opening, timer and
// controls, and is the hub whose fields the level's triggers switch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/AvailableMode.h"
#include "game/level/LevelEvents.h"
#include "game/level/RaceStanding.h"
#include "game/level/Switches.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class AudioSource;
class MiniMap;
class SettingsStore;
class Text;


// How a level ended, once it has: a handled delivery ("Player" or "AI") or
// the time running out decides it, and the first decision is final.
enum class LevelOutcome { Undecided = 0, Delivered = 1, OutOfTime = 2, RivalFirst = 3 };

class GameManager final : public Component {
public:
    // Player, cameras and map.
    Ref<yt::MiniMap> MiniMap;  // qualified: the field shares the kit type's name
    Ref<SceneObject> Rcc_Camera;
    Ref<SceneObject> MainCam;
    Ref<SceneObject> Rcc_Camera_Truck;
    Ref<SceneObject> SantaControl;
    Ref<SceneObject> Map;
    Ref<SceneObject> player;  // set by the setup
    Ref<SceneObject> playerFly;
    Ref<SceneObject> Santa;

    // Sledge mode.
    Ref<SceneObject> currentLevel;  // set by the setup
    Ref<SceneObject> Levels;
    ObjectList vehicles;
    ObjectList Deers;
    ObjectList startPosition;
    ObjectList SantaStartPosition;
    ObjectList LevelAnimations;
    ObjectList LevelStartDirections;
    ObjectList LevelEndingDirections;
    ObjectList Objectives;
    ObjectList Ending_CutScene;

    // Racing mode.
    Ref<SceneObject> RacingLevels;
    ObjectList Racingvehicles;
    ObjectList RacingDeers;
    ObjectList RacingstartPosition;
    ObjectList RacingSantaStartPosition;
    ObjectList RacingLevelAnimations;
    ObjectList RacingLevelStartDirections;
    ObjectList RacingLevelEndingDirections;
    Ref<SceneObject> RacingcurrentLevel;  // set by the setup
    ObjectList RacingObjectives;
    ObjectList RacingEnding_CutScene;

    // Truck and fly mode.
    Ref<SceneObject> TruckLevels;
    Ref<SceneObject> FlyLevels;
    Ref<SceneObject> currentLevel_Truck;  // set by the setup
    Ref<SceneObject> currentLevel_Fly;    // set by the setup
    ObjectList Truck_vehicles;
    ObjectList Truck_Santa_startPosition;
    ObjectList Truck_StartPosition;
    ObjectList Fly_StartPosition;
    ObjectList Truck_LevelStartCutScenes;
    ObjectList Truck_LevelMiddleCutScenes;
    ObjectList Truck_LevelEndingCutScenes;
    ObjectList Truck_LevelStartDirections;
    ObjectList Truck_LevelEndingDirections;
    ObjectList Truck_Level_Objectives;
    ObjectList FlyObjectives;
    ObjectList FlyStarting_CutScene;
    ObjectList FlyEnding_CutScene;

    // Cut-scenes and props shared by the levels of a mode.
    Ref<SceneObject> Back_Gift;
    Ref<SceneObject> FlyBack_Gift;
    Ref<SceneObject> playingArea_CutSCene;
    Ref<SceneObject> RoadArea_CutSCene;
    Ref<SceneObject> PickUp_CutScene;
    Ref<SceneObject> Deer_CutScene;
    Ref<SceneObject> DeerWater_CutScene;
    Ref<SceneObject> CarWash_CutScene;
    Ref<SceneObject> FuelRefil_CutScene;

    // Panels, controls and texts.
    Ref<SceneObject> ControlPanel;
    Ref<SceneObject> FlyControlPanel;
    Ref<SceneObject> Fail_Panel;
    Ref<SceneObject> Pause_Panel;
    Ref<SceneObject> Win_Panel;
    Ref<SceneObject> Fade_Panel;
    Ref<SceneObject> LoadingToGameplay_Panel;
    Ref<SceneObject> LoadingToMain_Panel;
    Ref<SceneObject> NextBtn;
    // The fail panel's skip control and title (the title says how the level
    // was lost).
    Ref<SceneObject> skipButton;
    Ref<Text> failTitle;
    std::string outOfTimeTitle = "Out of time!";
    std::string rivalFirstTitle = "A rival got there first!";
    // The win panel's texts: the title (raceWonTitle in racing), the coins
    // this level earned, and a line with the gift's price paid and the
    // balance, led in racing by the place and the race's time.
    Ref<Text> winTitle;
    Ref<Text> winCoins;
    Ref<Text> winSummary;
    std::string raceWonTitle = "Race won!";
    // Racing: the race as it is run, shown while it is (`racePanel`): the
    // player's place and gap, and for `raceNewsSeconds` a line when a rival
    // reaches the pickup or the door.
    Ref<SceneObject> racePanel;
    Ref<Text> raceStanding;
    Ref<Text> raceNews;
    float raceNewsSeconds = 4;
    std::vector<Ref<Text>> Coins;
    std::vector<Ref<Text>> timer;
    Ref<SceneObject> objectivePanel;
    ObjectList PauseBtn;
    Ref<SceneObject> obj;   // second objective page of truck levels 1 and 6
    Ref<SceneObject> obj1;  // second objective page of truck levels 3 and 9
    std::int32_t count = 0;  // pages of a two-page objective already shown
    Ref<SceneObject> GoObjective;

    // Timer and coins.
    std::string time;
    bool timeStar = false;  // the level timer runs
    std::int32_t gainCoins = 0;

    // The controller of the loaded gameplay scene, or nullptr.
    static GameManager* instance();

    void awake() override;
    void start() override;
    void update() override;

    // Controls of the scene's panels.
    void HideObjective();
    void AdSkipButton();
    void SkipButton();  // the skip reward
    void Pause_Game();
    void Resume_Game();
    void Replay_Level();
    void Home();
    void Next_Level();
    void SFXsound();
    void SmartBanner();
    void LargeBanner();

    // One step of the level timer (from the every-frame work while it runs).
    // The clock shown stops at the outcome and never reads below 00:00; the
    // count itself goes on below zero unseen.
    void GameTimer();
    float levelTime() const { return LevelTime; }
    void setLevelTime(float seconds) { LevelTime = seconds; }
    // "MM:SS" of `seconds`, 00:00 for what is below zero.
    static std::string clockText(float seconds);

    // What this level has earned and spent so far, told by the coins and the
    // gift pickup as they change the balance.
    void coinTaken(std::int32_t value) { coinsTaken_ += value; }
    void giftPaid(std::int32_t price) { giftPaid_ += price; }
    std::int32_t coinsTaken() const { return coinsTaken_; }
    // The win: unlocks the next level (whatever the player presses next),
    // fills the win panel's texts and shows it.
    void showWin();
    // Seconds from the objective's close to the outcome (or to now).
    float raceSeconds() const;
    // Whether the player has chosen to leave the level (home, replay, next,
    // skip): from then on nothing of it moves or counts.
    bool leaving() const { return leaving_; }

    // The index of the level being played: the selected mode's current-level
    // key, held to the levels that exist (one error line when it is not).
    std::int32_t currentLevelIndex();
    // The level root and its audio (the level audio) of the selected mode;
    // fly mode has no level audio.
    SceneObject* levelRoot() const;
    // The last level index of `mode`: one less than the children of its level
    // roots' parent, as the content has them.
    std::int32_t lastLevel(AvailableMode mode);
    // A line for each per-level list of a mode that does not name one entry
    // per level of that mode (check-scenes prints them).
    std::vector<std::string> levelListProblems();
    AudioSource* levelAudio() const;

    // Entry `index` of a per-level or vehicle list, or nullptr with an error
    // line naming the list when the scene's list is too short.
    SceneObject* entry(const ObjectList& list, std::int32_t index, std::string_view listName) const;

    // What the four modes call by other names, each list with its name for
    // error lines. Fly mode has no vehicle list, no Santa start and no
    // direction markers (vehicles and santaStartPositions have no list, the
    // marker lists are empty).
    struct NamedList {
        const ObjectList* list = nullptr;
        const char* name = "";
    };
    struct ModeLists {
        NamedList openings;
        NamedList objectives;
        NamedList startDirections;
        NamedList endingDirections;
        NamedList endingCutScenes;
        NamedList vehicles;
        NamedList startPositions;
        NamedList santaStartPositions;
        const Ref<SceneObject>* levelsParent = nullptr;
        const char* levelsParentName = "";
        Ref<SceneObject>* levelRoot = nullptr;
    };
    ModeLists lists(AvailableMode mode);
    SceneObject* entry(const NamedList& list, std::int32_t index) const { return entry(*list.list, index, list.name); }

    // Freezing holds the player in place: its physics body becomes kinematic.
    // Until the objective closes (the timer starts), once the level is lost
    // and once the player has chosen to leave it, unfreezing does nothing.
    void setPlayerFrozen(bool frozen);
    const RaceStanding& race() const { return race_; }

    // A level has one outcome. The delivery reports a handled "Player" entry
    // (from then on a time-out fails nothing) and a rival arriving first;
    // running out of time is found by the timer.
    LevelOutcome outcome() const { return outcome_; }
    bool levelLost() const { return outcome_ == LevelOutcome::OutOfTime || outcome_ == LevelOutcome::RivalFirst; }
    void reportDelivery();
    // Decides a lost level: titles the fail panel, freezes the player and
    // hides the level's controls, which no restore step gives back. Does
    // nothing once the level is decided.
    void loseLevel(LevelOutcome how);
    // The end of a cut-scene: the driving controls (unless `drivingControls`
    // is false, as in fly mode) and the pause controls come back and the
    // player is unfrozen; nothing comes back once the level is lost.
    void restoreControls(bool drivingControls);
    // Enables or disables the level audio of the selected mode (fly mode has none).
    void setLevelAudio(bool enabled);

    static void describe(TypeBuilder<GameManager>& t);

private:
    void setUpDrivingLevel(const ModeLists& c, std::int32_t k);  // sledge and racing
    void setUpTruckLevel(std::int32_t k);
    void setUpFlyLevel(std::int32_t k);
    void InstantiateTaxi();
    Sequence AnimWait();
    void closeTruckObjective(std::int32_t k);
    void askForInterstitial();
    // Stands the level still for the loading panel that leaves it: the
    // timer, the player, the controls and the level root with its rivals,
    // coins and triggers.
    void leaveLevel();
    void stopClock();
    void startRace();
    void followRace();
    SettingsStore& store() const;

    float LevelTime = 180;
    float startTime_ = 180;                // LevelTime when the objective closed
    std::optional<float> stoppedClock_;    // the time the clock shows once the level is decided
    std::int32_t coinsTaken_ = 0;
    std::int32_t giftPaid_ = 0;
    bool leaving_ = false;
    RaceStanding race_;
    double newsUntil_ = -1;  // game time the rival's line goes
    bool reportedLevelKey_ = false;
    LevelEvents events_;
    LevelOutcome outcome_ = LevelOutcome::Undecided;

    static RunStatic<Ref<GameManager>> instance_;
};

}  // namespace yt
