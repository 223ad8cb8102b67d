/*
 * Runs one level from set-up to exit. start picks the set-up for the selected mode, which chooses
 * and places the player and starts AnimWait; that sequence ends with the objective on screen, and
 * HideObjective then starts the clock. From there update counts the time down and follows a race
 * until reportDelivery or loseLevel fixes the outcome, which the first of them to arrive decides.
 * The exits (Replay_Level, Home, Next_Level, SkipButton) go through leaveLevel before a loading
 * panel comes up. The modes share most steps through lists, and the flags timeStar, outcome_ and
 * leaving_ decide whether the player may be released.
 */
#include "game/level/GameManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/core/CSUtility.h"
#include "game/level/ModeSelection.h"
#include "game/level/SFXmanager.h"
#include "game/level/SavedProgress.h"
#include "platform/core/Callback.h"
#include "platform/core/Engine.h"
#include "platform/kits/MiniMap.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Text.h"

namespace yt {

namespace {

bool on(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

// Gives the mode's set of fields as pointers into this manager, not copies: a write through
// levelRoot changes the field itself, and the result must not outlive the manager. The names
// beside the lists are used in error messages.
GameManager::ModeLists GameManager::lists(AvailableMode mode) {
    switch (mode) {
    case AvailableMode::SLEDGE_MODE:
        return {.openings = {&LevelAnimations, "LevelAnimations"},
                .objectives = {&Objectives, "Objectives"},
                .startDirections = {&LevelStartDirections, "LevelStartDirections"},
                .endingDirections = {&LevelEndingDirections, "LevelEndingDirections"},
                .endingCutScenes = {&Ending_CutScene, "Ending_CutScene"},
                .vehicles = {&vehicles, "vehicles"},
                .startPositions = {&startPosition, "startPosition"},
                .santaStartPositions = {&SantaStartPosition, "SantaStartPosition"},
                .levelsParent = &Levels,
                .levelsParentName = "Levels",
                .levelRoot = &currentLevel};
    case AvailableMode::RACING_MODE:
        return {.openings = {&RacingLevelAnimations, "RacingLevelAnimations"},
                .objectives = {&RacingObjectives, "RacingObjectives"},
                .startDirections = {&RacingLevelStartDirections, "RacingLevelStartDirections"},
                .endingDirections = {&RacingLevelEndingDirections, "RacingLevelEndingDirections"},
                .endingCutScenes = {&RacingEnding_CutScene, "RacingEnding_CutScene"},
                .vehicles = {&Racingvehicles, "Racingvehicles"},
                .startPositions = {&RacingstartPosition, "RacingstartPosition"},
                .santaStartPositions = {&RacingSantaStartPosition, "RacingSantaStartPosition"},
                .levelsParent = &RacingLevels,
                .levelsParentName = "RacingLevels",
                .levelRoot = &RacingcurrentLevel};
    case AvailableMode::TRUCK_MODE:
        return {.openings = {&Truck_LevelStartCutScenes, "Truck_LevelStartCutScenes"},
                .objectives = {&Truck_Level_Objectives, "Truck_Level_Objectives"},
                .startDirections = {&Truck_LevelStartDirections, "Truck_LevelStartDirections"},
                .endingDirections = {&Truck_LevelEndingDirections, "Truck_LevelEndingDirections"},
                .endingCutScenes = {&Truck_LevelEndingCutScenes, "Truck_LevelEndingCutScenes"},
                .vehicles = {&Truck_vehicles, "Truck_vehicles"},
                .startPositions = {&Truck_StartPosition, "Truck_StartPosition"},
                .santaStartPositions = {&Truck_Santa_startPosition, "Truck_Santa_startPosition"},
                .levelsParent = &TruckLevels,
                .levelsParentName = "TruckLevels",
                .levelRoot = &currentLevel_Truck};
    // Leaves the switch for the return at the end, which also answers for a value outside the
    // enumeration.
    case AvailableMode::FLY_MODE:
        break;
    }
    // Static because the result keeps its address after this call returns. Being empty it gives
    // setAll nothing to do, and its empty name makes levelListProblems pass over it.
    static const ObjectList kNone;
    // Vehicles and Santa's start positions get a null list here, not an empty one. InstantiateTaxi
    // tests for that: without a vehicle list it takes playerFly, and without Santa positions it
    // leaves Santa where he is.
    return {.openings = {&FlyStarting_CutScene, "FlyStarting_CutScene"},
            .objectives = {&FlyObjectives, "FlyObjectives"},
            .startDirections = {&kNone, ""},
            .endingDirections = {&kNone, ""},
            .endingCutScenes = {&FlyEnding_CutScene, "FlyEnding_CutScene"},
            .vehicles = {},
            .startPositions = {&Fly_StartPosition, "Fly_StartPosition"},
            .santaStartPositions = {},
            .levelsParent = &FlyLevels,
            .levelsParentName = "FlyLevels",
            .levelRoot = &currentLevel_Fly};
}

RunStatic<Ref<GameManager>> GameManager::instance_;

GameManager* GameManager::instance() { return instance_.get().get(); }

SettingsStore& GameManager::store() const { return SettingsStore::of(engine()); }

void GameManager::awake() {
    // The previous level may have ended with game time stopped, as the win and the pause menu do;
    // without this the new one would start frozen.
    engine().time().setTimeScale(1);
    // A controller of an unloaded scene reads as gone, so the new scene's takes over.
    if (!instance()) instance_ = Ref<GameManager>(this);
}

std::int32_t GameManager::lastLevel(AvailableMode mode) {
    const Ref<SceneObject>* parent = lists(mode).levelsParent;
    const SceneObject* levels = parent ? parent->get() : nullptr;
    // Levels count from 0, so a parent with 10 children gives 9. Without a parent or children the
    // general limit of SavedProgress applies.
    return levels && levels->childCount() > 0 ? static_cast<std::int32_t>(levels->childCount()) - 1
                                              : SavedProgress::kLastLevel;
}

// Compares each per-level list with the number of level objects of its mode and changes nothing. A
// mode with 10 levels and 9 openings gives one message. Vehicles are not compared, since they are
// indexed by the player's choice and not by level.
std::vector<std::string> GameManager::levelListProblems() {
    std::vector<std::string> problems;
    for (const AvailableMode mode :
         {AvailableMode::SLEDGE_MODE, AvailableMode::TRUCK_MODE, AvailableMode::FLY_MODE, AvailableMode::RACING_MODE}) {
        const ModeLists c = lists(mode);
        const SceneObject* levels = c.levelsParent ? c.levelsParent->get() : nullptr;
        if (!levels) continue;  // a scene without this mode's levels
        const std::size_t levelCount = levels->childCount();
        for (const NamedList& l : {c.openings, c.objectives, c.startDirections, c.endingDirections, c.endingCutScenes,
                                   c.startPositions, c.santaStartPositions})
            if (l.list && *l.name && l.list->size() != levelCount)
                problems.push_back(fmt::format("{} has {} entries for the {} levels of {}", l.name, l.list->size(), levelCount,
                                               c.levelsParentName));
    }
    return problems;
}

std::int32_t GameManager::currentLevelIndex() {
    const AvailableMode mode = ModeSelection::selected();
    const std::string_view key = SavedProgress::of(mode).currentLevel;
    const std::int32_t stored = store().getInt(key);
    const std::int32_t last = lastLevel(mode);
    // Only the result is limited; the stored value stays as it is. With 10 levels last is 9, so a
    // stored 12 gives 9 and a stored -1 gives 0. The flag below keeps the message to one, as this
    // is called many times in a level.
    const std::int32_t level = std::clamp(stored, 0, last);
    if (level != stored && !reportedLevelKey_) {
        // The racing skip reward can raise the key past the last level.
        engine().log().error(fmt::format("GameManager: \"{}\" is {}, outside the levels 0 to {}; setting up level {}",
                                         key, stored, last, level));
        reportedLevelKey_ = true;
    }
    return level;
}

// Null has two causes: an index outside the list, which is logged, or an entry left unset, which
// is not. Callers have to test the result either way, and then simply skip the step.
SceneObject* GameManager::entry(const ObjectList& list, std::int32_t index, std::string_view listName) const {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return list[static_cast<std::size_t>(index)].get();
    engine().log().error(fmt::format("GameManager: {} has no entry {} (it has {}); skipped", listName, index,
                                     list.size()));
    return nullptr;
}

SceneObject* GameManager::levelRoot() const {
    // As the mode's lists name it (lists hands out the fields, it changes nothing).
    const Ref<SceneObject>* root = const_cast<GameManager*>(this)->lists(ModeSelection::selected()).levelRoot;
    return root ? root->get() : nullptr;
}

AudioSource* GameManager::levelAudio() const {
    // A fly level has no level audio: its music is a child of its own ("Music").
    if (ModeSelection::selected() == AvailableMode::FLY_MODE) return nullptr;
    SceneObject* root = levelRoot();
    return root ? root->getComponent<AudioSource>() : nullptr;
}

// Does nothing when the level has no audio source, so callers need not ask for the mode first.
void GameManager::setLevelAudio(bool enabled) {
    if (AudioSource* audio = levelAudio()) audio->setEnabled(enabled);
}

// Holding the player works at any time, but a release is refused once the level is lost or being
// left, and before HideObjective has set timeStar. Callers can therefore ask for a release at the
// end of a cut-scene without checking these states themselves.
void GameManager::setPlayerFrozen(bool frozen) {
    // No head start: the vehicle moves once the objective is closed.
    if (!frozen && (levelLost() || leaving_ || !timeStar)) return;
    if (SceneObject* p = player.get())
        if (PhysicsBody* body = p->getComponent<PhysicsBody>()) body->isKinematic = frozen;
}

void GameManager::reportDelivery() {
    // The first outcome stands: a delivery after a loss, or a second delivery, changes nothing.
    if (outcome_ != LevelOutcome::Undecided) return;
    outcome_ = LevelOutcome::Delivered;
    events_.ended(engine(), "won", LevelTime);
    stopClock();
}

void GameManager::stopClock() {
    setActive(racePanel, false);
    // LevelTime goes on falling after the level is decided, so the figure of the first stop is
    // kept apart for the display and the race time. It is limited to 0 because running out is
    // noticed on the frame that passes zero, at -0.01 for example.
    if (!stoppedClock_) stoppedClock_ = std::max(LevelTime, 0.0f);
    const std::string shown = clockText(*stoppedClock_);
    for (const Ref<Text>& display : timer)
        if (Text* t = display.get()) t->text = shown;
}

// The clock counts down, so the time used is the start minus what is left: from 180 with the clock
// stopped at 125.5 it is 54.5 seconds. Until the clock stops the running LevelTime is used.
float GameManager::raceSeconds() const { return startTime_ - (stoppedClock_ ? *stoppedClock_ : LevelTime); }

void GameManager::loseLevel(LevelOutcome how) {
    // GameTimer calls this again on each frame after time has run out; this test makes the repeats
    // do nothing and keeps a delivered level from being lost.
    if (outcome_ != LevelOutcome::Undecided) return;
    outcome_ = how;
    events_.ended(engine(), "failed", LevelTime);
    stopClock();
    // RivalFirst has its own title, and any other outcome passed in gets the out-of-time one.
    if (Text* title = failTitle.get()) title->text = how == LevelOutcome::RivalFirst ? rivalFirstTitle : outOfTimeTitle;
    setPlayerFrozen(true);
    // The driving, flying and walking controls all go off together, so the mode does not have to
    // be asked.
    for (const Ref<SceneObject>* o : {&ControlPanel, &FlyControlPanel, &SantaControl, &objectivePanel, &Map})
        setActive(*o, false);
    setAll(PauseBtn, false);
    setActive(Fail_Panel, true);
}

void GameManager::restoreControls(bool drivingControls) {
    // The level may have been lost or left while the player was held; without this test the pause
    // buttons and controls would come back over the fail or loading panel.
    if (levelLost() || leaving_) return;
    if (drivingControls) setActive(ControlPanel, true);
    setAll(PauseBtn, true);
    // Can still be refused when the objective has not been closed yet; HideObjective then decides
    // about the release.
    setPlayerFrozen(false);
}

void GameManager::askForInterstitial() {
    if (CSUtility* facade = CSUtility::Instance()) facade->ShowInterestitial();
}

// ---- Level setup --------------------------------------------------------------

void GameManager::start() {
    const std::int32_t k = currentLevelIndex();
    switch (ModeSelection::selected()) {
    case AvailableMode::SLEDGE_MODE: setUpDrivingLevel(lists(AvailableMode::SLEDGE_MODE), k); break;
    case AvailableMode::RACING_MODE: setUpDrivingLevel(lists(AvailableMode::RACING_MODE), k); break;
    case AvailableMode::TRUCK_MODE: setUpTruckLevel(k); break;
    case AvailableMode::FLY_MODE: setUpFlyLevel(k); break;
    }
    setActive(obj, false);
    setActive(obj1, false);
    setActive(GoObjective, false);
    events_.started(engine(), ModeSelection::selected(), k, store().getInt(keys::currency), LevelTime);
    if (CSUtility* facade = CSUtility::Instance()) facade->initCSUtility(AdSize::banner(), AdPosition::Top, false);
}

// Shared by the sledge and racing modes, which differ only in the lists passed in. Everything that
// a later step may show is switched off first, whatever state the scene was saved in, and then the
// opening of level k is left as the one that plays.
void GameManager::setUpDrivingLevel(const ModeLists& c, std::int32_t k) {
    setAll(*c.openings.list, false);
    setAll(*c.startDirections.list, false);
    setAll(*c.endingDirections.list, false);
    if (SceneObject* opening = entry(c.openings, k)) opening->setActive(true);
    setAll(*c.objectives.list, false);
    setAll(PauseBtn, false);
    for (const Ref<SceneObject>* o : {&PickUp_CutScene, &Deer_CutScene, &DeerWater_CutScene, &objectivePanel,
                                      &ControlPanel, &SantaControl, &Fade_Panel, &Map})
        setActive(*o, false);
    InstantiateTaxi();
    startSequence(AnimWait());
    // AnimWait waits a second before it switches this camera off, so switching it on after the
    // sequence has been started is not undone.
    setActive(Rcc_Camera, true);
}

void GameManager::setUpTruckLevel(std::int32_t k) {
    setAll(Truck_LevelStartCutScenes, false);
    setAll(Truck_LevelStartDirections, false);
    setAll(Truck_LevelEndingDirections, false);
    if (SceneObject* opening = entry(Truck_LevelStartCutScenes, k, "Truck_LevelStartCutScenes"))
        opening->setActive(true);
    setAll(Truck_Level_Objectives, false);
    setAll(PauseBtn, false);
    for (const Ref<SceneObject>* o :
         {&objectivePanel, &ControlPanel, &SantaControl, &Back_Gift, &CarWash_CutScene, &FuelRefil_CutScene, &Map})
        setActive(*o, false);
    // Shown for the first 0.6 seconds, until AnimWait switches it off and leaves the view to the
    // opening.
    setActive(Rcc_Camera_Truck, true);
    InstantiateTaxi();
    startSequence(AnimWait());
}

void GameManager::setUpFlyLevel(std::int32_t k) {
    setAll(FlyStarting_CutScene, false);
    if (SceneObject* opening = entry(FlyStarting_CutScene, k, "FlyStarting_CutScene")) opening->setActive(true);
    setAll(PauseBtn, false);
    // Switched on by hand because InstantiateTaxi activates a player only when it comes from a
    // vehicle list, which fly mode does not have.
    setActive(playerFly, true);
    for (const Ref<SceneObject>* o : {&FlyBack_Gift, &Santa, &ControlPanel, &SantaControl, &Map, &Rcc_Camera_Truck})
        setActive(*o, false);
    // Must come before the freeze below, which acts on the `player` chosen in this call.
    InstantiateTaxi();
    // Held over the opening and the objective, whose flying controls show early.
    setPlayerFrozen(true);
    startSequence(AnimWait());
}

// Creates nothing: it picks the player from objects already in the scene, moves the player and
// Santa to the level's start, records the level's root object and sets the buttons that depend on
// the level. The later steps rely on `player`, so the choice comes first.
void GameManager::InstantiateTaxi() {
    const AvailableMode mode = ModeSelection::selected();
    const ModeLists c = lists(mode);
    const std::int32_t k = currentLevelIndex();

    setActive(MainCam, mode != AvailableMode::FLY_MODE);
    if (c.vehicles.list) {
        const std::string_view key = SavedProgress::of(mode).vehicle;
        std::int32_t chosen = store().getInt(key);
        if (chosen < 0 || static_cast<std::size_t>(chosen) >= c.vehicles.list->size()) {
            // A vehicle index the list does not have (a menu with more vehicles
            // than the level): drive the first one rather than none.
            engine().log().error(fmt::format("GameManager: \"{}\" is {} but {} has {} entries; using entry 0", key,
                                             chosen, c.vehicles.name, c.vehicles.list->size()));
            chosen = 0;
        }
        // An empty list leaves no player at all; the placement below and setPlayerFrozen both test
        // for that.
        player = c.vehicles.list->empty() ? Ref<SceneObject>() : (*c.vehicles.list)[static_cast<std::size_t>(chosen)];
    } else {
        player = playerFly;
    }
    // The field MiniMap hides the type of the same name inside this class, hence the qualified
    // yt::MiniMap.
    if (yt::MiniMap* map = MiniMap.get()) map->target = player;
    if (c.vehicles.list) {
        // All off before the chosen one goes on, so two vehicles are not active together even if
        // the scene was saved that way.
        setAll(*c.vehicles.list, false);
        setActive(player, true);
    }
    SceneObject* body = player.get();
    // Without a start entry the vehicle keeps the place it has in the scene. The same holds for
    // Santa below.
    if (SceneObject* start = entry(c.startPositions, k); start && body) {
        body->transform().setPosition(start->transform().position());
        body->transform().setRotation(start->transform().rotation());
    }
    if (c.santaStartPositions.list) {
        SceneObject* santa = Santa.get();
        if (SceneObject* start = entry(c.santaStartPositions, k); start && santa) {
            santa->transform().setPosition(start->transform().position());
            santa->transform().setRotation(start->transform().rotation());
        }
    }
    // Without a parent the root field keeps what the scene gave it. With a parent but no child k,
    // the field is cleared on purpose: levelRoot then gives null, and the audio and leaving steps
    // skip it.
    if (const SceneObject* parent = c.levelsParent->get()) {
        SceneObject* root = parent->child(static_cast<std::size_t>(k));
        if (!root)
            engine().log().error(fmt::format("GameManager: {} has no child {} (it has {}); no level root",
                                             c.levelsParentName, k, parent->childCount()));
        *c.levelRoot = root;
    }
    // With 10 levels the last index is 9, so the button shows for levels 0 to 8 and is hidden on
    // 9.
    setActive(NextBtn, k < lastLevel(mode));
    // The skip reward moves a racing level on and nothing else, so it is
    // offered only there, and not on the last level.
    setActive(skipButton, mode == AvailableMode::RACING_MODE && k < lastLevel(mode));
}

// ---- Opening and objective ------------------------------------------------------

Sequence GameManager::AnimWait() {
    // Mode and lists are taken before the first wait and kept across the waits; the lists stay
    // valid because they point into this manager. The level index is read again when the objective
    // is shown. In each mode the sequence ends with the objective panel up, and nothing here
    // starts the clock.
    const AvailableMode mode = ModeSelection::selected();
    const ModeLists c = lists(mode);
    switch (mode) {
    case AvailableMode::SLEDGE_MODE:
    case AvailableMode::RACING_MODE:
        co_await WaitSeconds{1};
        setActive(Rcc_Camera, false);
        // With the first second, the opening lasts 6 seconds for the sledge and 8 for racing
        // before the objective appears.
        co_await WaitSeconds{mode == AvailableMode::SLEDGE_MODE ? 5.0 : 7.0};
        setAll(*c.openings.list, false);
        setActive(objectivePanel, true);
        if (SceneObject* o = entry(c.objectives, currentLevelIndex())) o->setActive(true);
        break;
    case AvailableMode::TRUCK_MODE:
        co_await WaitSeconds{0.6};
        setActive(Rcc_Camera_Truck, false);
        // Together with the 0.6 seconds above, the truck's opening lasts 5.6 seconds.
        co_await WaitSeconds{5};
        setAll(Truck_LevelStartCutScenes, false);
        setActive(objectivePanel, true);
        if (SceneObject* o = entry(Truck_Level_Objectives, currentLevelIndex(), "Truck_Level_Objectives"))
            o->setActive(true);
        setAll(PauseBtn, false);
        break;
    case AvailableMode::FLY_MODE:
        co_await WaitSeconds{5};
        setAll(FlyStarting_CutScene, false);
        setActive(objectivePanel, true);
        if (SceneObject* o = entry(FlyObjectives, currentLevelIndex(), "FlyObjectives")) o->setActive(true);
        setActive(FlyControlPanel, true);
        setActive(Santa, false);
        setActive(SantaControl, false);
        setActive(ControlPanel, false);
        break;
    }
}

void GameManager::HideObjective() {
    // Set before anything else because setPlayerFrozen refuses to release the player while it is
    // false; the releases for racing and fly below depend on it. On a truck level with a second
    // page the clock already runs from the first close, while that page is read.
    timeStar = true;
    // Kept as the reference for raceSeconds, since LevelTime itself counts down from here.
    startTime_ = LevelTime;
    setAll(PauseBtn, true);
    const std::int32_t k = currentLevelIndex();
    switch (ModeSelection::selected()) {
    // The sledge and truck cases hand over to SantaControl and do not release the vehicle here.
    // Fly releases the player straight away, and racing does so only if the driving controls are
    // already up.
    case AvailableMode::SLEDGE_MODE:
        setActive(Map, true);
        setActive(SantaControl, true);
        setActive(objectivePanel, false);
        if (SceneObject* o = entry(Objectives, k, "Objectives")) o->setActive(false);
        break;
    case AvailableMode::RACING_MODE:
        setActive(Map, true);
        setActive(SantaControl, false);
        setActive(objectivePanel, false);
        if (SceneObject* o = entry(RacingObjectives, k, "RacingObjectives")) o->setActive(false);
        // The level root is switched on before startRace hands it to the race tracker.
        setActive(RacingcurrentLevel, true);
        startRace();
        // Boarded while the objective was up (the racing sledge boards by itself): it may go now.
        if (on(ControlPanel)) setPlayerFrozen(false);
        break;
    case AvailableMode::FLY_MODE:
        setActive(Map, true);
        setActive(currentLevel_Fly, true);
        setActive(objectivePanel, false);
        if (SceneObject* o = entry(FlyObjectives, k, "FlyObjectives")) o->setActive(false);
        setPlayerFrozen(false);
        break;
    case AvailableMode::TRUCK_MODE: closeTruckObjective(k); break;
    }
}

void GameManager::startRace() {
    const SceneObject* root = RacingcurrentLevel.get();
    if (!root) return;
    std::string why;
    // A race that cannot be followed costs only the standing panel: the level still plays, and the
    // delivery point still decides who wins.
    if (!race_.begin(*root, why)) {
        engine().log().error("GameManager: the race cannot be followed: " + why);
        return;
    }
    setActive(racePanel, true);
    // Fills the panel at once, so it does not show the scene's own text until the next update.
    followRace();
}

void GameManager::followRace() {
    const SceneObject* p = player.get();
    // Once the level is decided or being left the standing stays as it was last shown.
    if (!p || !race_.running() || outcome_ != LevelOutcome::Undecided || leaving_) return;
    // A gift already paid for is passed on as part of the player's progress, beside the position.
    race_.update(p->transform().position(), giftPaid_ > 0);
    if (Text* t = raceStanding.get()) t->text = race_.standing();
    const double now = engine().time().time();
    // When several lines arrive in one frame each replaces the one before, so the last stays on
    // screen. Each also restarts the display time: at time 12 with raceNewsSeconds of 3, the text
    // is cleared on the first frame at or after 15.
    for (const std::string& line : race_.takeNews()) {
        if (Text* t = raceNews.get()) t->text = line;
        newsUntil_ = now + static_cast<double>(raceNewsSeconds);
    }
    // A negative newsUntil_ means that no news is showing, so the text is cleared once and not on
    // each frame.
    if (newsUntil_ >= 0 && now >= newsUntil_) {
        if (Text* t = raceNews.get()) t->text.clear();
        newsUntil_ = -1;
    }
}

void GameManager::closeTruckObjective(std::int32_t k) {
    // Levels 1 and 6 have the second page obj, levels 3 and 9 the page obj1.
    const Ref<SceneObject>* secondPage = (k == 1 || k == 6) ? &obj : (k == 3 || k == 9) ? &obj1 : nullptr;
    if (SceneObject* o = entry(Truck_Level_Objectives, k, "Truck_Level_Objectives")) o->setActive(false);
    // On level 1 the first close finds count at 0, shows obj, raises count to 1 and returns with
    // the objective panel still up. The second close passes this test, hides obj and brings up the
    // map and Santa's controls. On level 2 there is no second page, so the first close goes
    // straight through.
    if (secondPage && count == 0) {
        setActive(*secondPage, true);
        ++count;
        return;
    }
    setActive(secondPage ? *secondPage : obj, false);
    setActive(Map, true);
    setActive(SantaControl, true);
    setActive(objectivePanel, false);
}

// SkipButton is handed over as the callback of the rewarded video, so the level is not skipped at
// the press itself. Without an ad facade the press does nothing.
void GameManager::AdSkipButton() {
    if (CSUtility* facade = CSUtility::Instance())
        facade->showRewardedVideoAds(bindMethod(this, &GameManager::SkipButton), nullptr);
}

void GameManager::SkipButton() {
    // Game time may be stopped by the panel the button sits on. It is started again even when the
    // mode test below ends the call.
    engine().time().setTimeScale(1);
    if (!ModeSelection::isSelected(AvailableMode::RACING_MODE)) return;
    const SavedProgress::ModeKeys& k = SavedProgress::of(AvailableMode::RACING_MODE);
    // As a win: the level after the skipped one, never past what was reached.
    SavedProgress::unlockAfter(store(), k, currentLevelIndex());
    // raise changes the stored level and its result goes on to the vehicle unlocks. It has to
    // follow unlockAfter, which needs the index of the level being skipped and reads it from that
    // same key.
    SavedProgress::unlockVehiclesAt(store(), SavedProgress::raise(store(), k.currentLevel));
    // The player skipped to play the next level: take him there.
    leaveLevel();
    setActive(LoadingToGameplay_Panel, true);
}

// ---- Every frame: coins and timer -----------------------------------------------

void GameManager::update() {
    // The store holds the real balance and gainCoins only mirrors it: a change made to the field
    // alone is overwritten on the next frame, so coins have to be paid or earned through the
    // store.
    gainCoins = store().getInt(keys::currency);
    events_.coinsNow(gainCoins);
    const std::string shown = std::to_string(gainCoins);
    for (const Ref<Text>& counter : Coins)
        if (Text* t = counter.get()) t->text = shown;
    // The timer goes before the race, so a level that runs out of time on this frame no longer
    // updates its standing.
    if (timeStar) GameTimer();
    if (ModeSelection::isSelected(AvailableMode::RACING_MODE)) followRace();
}

void GameManager::GameTimer() {
    // Goes on falling after a delivery or a loss, until leaveLevel clears timeStar; stoppedClock_
    // is what keeps the display still.
    LevelTime -= static_cast<float>(engine().time().deltaTime());
    // A delivered level cannot run out of time; a failed one shows its panel
    // again on every frame as the count goes on below zero.
    if (LevelTime <= 0 && outcome_ != LevelOutcome::Delivered) {
        loseLevel(LevelOutcome::OutOfTime);
        setActive(Fail_Panel, true);
        // Resume_Game switches the map on without looking at the outcome; when time has run out,
        // this takes it off again on the next frame.
        setActive(Map, false);
    }
    const std::string shown = clockText(stoppedClock_ ? *stoppedClock_ : LevelTime);
    for (const Ref<Text>& display : timer)
        if (Text* t = display.get()) t->text = shown;
}

// Whole seconds, rounded down: 125.9 gives 2 minutes and 5.9 seconds, shown as "02:05". Anything
// below zero reads "00:00". There is no hours part, so 3725 seconds read "62:05".
std::string GameManager::clockText(float seconds) {
    const float left = std::max(seconds, 0.0f);
    const auto minutes = static_cast<std::int64_t>(std::floor(left / 60.0f));
    const auto secs = static_cast<std::int64_t>(std::floor(std::fmod(left, 60.0f)));
    return fmt::format("{:02}:{:02}", minutes, secs);
}

// ---- The win ---------------------------------------------------------------------

void GameManager::showWin() {
    const AvailableMode mode = ModeSelection::selected();
    // Saved as soon as the win is shown, so the next level is unlocked even if the player goes
    // home and never presses the next button. Next_Level makes the same call again before it moves
    // on.
    SavedProgress::unlockAfter(store(), SavedProgress::of(mode), currentLevelIndex());
    const bool race = mode == AvailableMode::RACING_MODE;
    // The other modes keep the title text set in the scene.
    if (Text* title = winTitle.get(); title && race) title->text = raceWonTitle;
    if (Text* coins = winCoins.get()) coins->text = std::to_string(coinsTaken_);
    // Built from the parts that apply. A sledge level with 50 paid and 120 coins left reads "Gift
    // -50 · Your coins 120"; without a payment the gift part is left out, and a race puts place
    // and time in front.
    if (Text* summary = winSummary.get()) {
        std::string line;
        // The delivery point decides the race: the first to reach it wins.
        if (race) line = fmt::format("{} place in {} · ", RaceStanding::ordinal(1), clockText(raceSeconds()));
        if (giftPaid_ != 0) line += fmt::format("Gift -{} · ", giftPaid_);
        line += fmt::format("Your coins {}", store().getInt(keys::currency));
        summary->text = line;
    }
    setActive(Win_Panel, true);
}

// ---- Level controls --------------------------------------------------------------

void GameManager::Pause_Game() {
    setActive(Pause_Panel, true);
    setActive(Map, false);
    SFXsound();
    // Finds no source in fly mode, so pausing leaves that level's own music object alone.
    setLevelAudio(false);
    askForInterstitial();
    // Stopping game time also holds the countdown, which GameTimer takes from deltaTime.
    // Resume_Game and the exits set the scale back to 1.
    engine().time().setTimeScale(0);
}

void GameManager::Resume_Game() {
    engine().time().setTimeScale(1);
    setActive(Pause_Panel, false);
    setActive(Map, true);
    setLevelAudio(true);
    SFXsound();
}

// The common end of each exit: it shuts the level down while the loading panel takes over. It
// leaves the outcome as it is and saves nothing, so callers store progress beforehand.
void GameManager::leaveLevel() {
    // From here on restoreControls and any release of the player are refused, so a cut-scene step
    // that is still pending cannot bring the controls back during loading.
    leaving_ = true;
    // Stops GameTimer; otherwise the time could run out during loading and put the fail panel over
    // it.
    timeStar = false;
    setPlayerFrozen(true);
    for (const Ref<SceneObject>* o : {&ControlPanel, &FlyControlPanel, &SantaControl, &Map}) setActive(*o, false);
    setAll(PauseBtn, false);
    setActive(racePanel, false);
    if (SceneObject* root = levelRoot()) root->setActive(false);
    setActive(currentLevel_Fly, false);
}

void GameManager::Replay_Level() {
    // Reported before leaveLevel, with the time that was left when the player gave up the attempt.
    events_.ended(engine(), "quit", LevelTime);
    engine().time().setTimeScale(1);
    leaveLevel();
    askForInterstitial();
    // The stored level has not been changed, so the next set-up comes to the same level again.
    setActive(LoadingToGameplay_Panel, true);
    SFXsound();
}

// The same exit as Replay_Level except for the panel, which leads to the main menu instead of back
// into play.
void GameManager::Home() {
    events_.ended(engine(), "quit", LevelTime);
    engine().time().setTimeScale(1);
    leaveLevel();
    askForInterstitial();
    setActive(LoadingToMain_Panel, true);
    SFXsound();
}

void GameManager::Next_Level() {
    engine().time().setTimeScale(1);
    const SavedProgress::ModeKeys& k = SavedProgress::of(ModeSelection::selected());
    SavedProgress::unlockAfter(store(), k, currentLevelIndex());
    // Raised only after unlockAfter has used the current index: that index comes from this same
    // key, so the other order would unlock from the wrong level.
    const std::int32_t next = SavedProgress::raise(store(), k.currentLevel);
    // Which extras a mode gives is decided by its keys: some set vehicle unlock flags, and a
    // coinsForNext of 0 means no coins for moving on.
    if (k.setsUnlockFlags) SavedProgress::unlockVehiclesAt(store(), next);
    if (k.coinsForNext != 0) SavedProgress::raise(store(), keys::currency, k.coinsForNext);
    leaveLevel();
    askForInterstitial();
    setActive(LoadingToGameplay_Panel, true);
    SFXsound();
}

void GameManager::SFXsound() { SFXmanager::playClick(); }

// The counterpart of LargeBanner: the big banner is hidden before the small one at the top is
// asked for, so the two do not show together.
void GameManager::SmartBanner() {
    if (CSUtility* facade = CSUtility::Instance()) {
        facade->hideBigBanner();
        facade->initCSUtility(AdSize::banner(), AdPosition::Top, false);
    }
}

void GameManager::LargeBanner() {
    if (CSUtility* facade = CSUtility::Instance()) facade->showBigBanner(AdPosition::BottomLeft);
}

// ---- Registration ----------------------------------------------------------------

void GameManager::describe(TypeBuilder<GameManager>& t) {
    using G = GameManager;
    // The setup chooses the player before the vehicles' boarding volumes start.
    t.executionOrder(-100)
        .field("MiniMap", &G::MiniMap)
        .field("Rcc_Camera", &G::Rcc_Camera)
        .field("MainCam", &G::MainCam)
        .field("Rcc_Camera_Truck", &G::Rcc_Camera_Truck)
        .field("SantaControl", &G::SantaControl)
        .field("Map", &G::Map)
        .field("player", &G::player)
        .field("playerFly", &G::playerFly)
        .field("Santa", &G::Santa)
        .field("currentLevel", &G::currentLevel)
        .field("Levels", &G::Levels)
        .field("vehicles", &G::vehicles)
        .field("Deers", &G::Deers)
        .field("startPosition", &G::startPosition)
        .field("SantaStartPosition", &G::SantaStartPosition)
        .field("LevelAnimations", &G::LevelAnimations)
        .field("LevelStartDirections", &G::LevelStartDirections)
        .field("LevelEndingDirections", &G::LevelEndingDirections)
        .field("Objectives", &G::Objectives)
        .field("Ending_CutScene", &G::Ending_CutScene)
        .field("RacingLevels", &G::RacingLevels)
        .field("Racingvehicles", &G::Racingvehicles)
        .field("RacingDeers", &G::RacingDeers)
        .field("RacingstartPosition", &G::RacingstartPosition)
        .field("RacingSantaStartPosition", &G::RacingSantaStartPosition)
        .field("RacingLevelAnimations", &G::RacingLevelAnimations)
        .field("RacingLevelStartDirections", &G::RacingLevelStartDirections)
        .field("RacingLevelEndingDirections", &G::RacingLevelEndingDirections)
        .field("RacingcurrentLevel", &G::RacingcurrentLevel)
        .field("RacingObjectives", &G::RacingObjectives)
        .field("RacingEnding_CutScene", &G::RacingEnding_CutScene)
        .field("TruckLevels", &G::TruckLevels)
        .field("FlyLevels", &G::FlyLevels)
        .field("currentLevel_Truck", &G::currentLevel_Truck)
        .field("currentLevel_Fly", &G::currentLevel_Fly)
        .field("Truck_vehicles", &G::Truck_vehicles)
        .field("Truck_Santa_startPosition", &G::Truck_Santa_startPosition)
        .field("Truck_StartPosition", &G::Truck_StartPosition)
        .field("Fly_StartPosition", &G::Fly_StartPosition)
        .field("Truck_LevelStartCutScenes", &G::Truck_LevelStartCutScenes)
        .field("Truck_LevelMiddleCutScenes", &G::Truck_LevelMiddleCutScenes)
        .field("Truck_LevelEndingCutScenes", &G::Truck_LevelEndingCutScenes)
        .field("Truck_LevelStartDirections", &G::Truck_LevelStartDirections)
        .field("Truck_LevelEndingDirections", &G::Truck_LevelEndingDirections)
        .field("Truck_Level_Objectives", &G::Truck_Level_Objectives)
        .field("FlyObjectives", &G::FlyObjectives)
        .field("FlyStarting_CutScene", &G::FlyStarting_CutScene)
        .field("FlyEnding_CutScene", &G::FlyEnding_CutScene)
        .field("Back_Gift", &G::Back_Gift)
        .field("FlyBack_Gift", &G::FlyBack_Gift)
        .field("playingArea_CutSCene", &G::playingArea_CutSCene)
        .field("RoadArea_CutSCene", &G::RoadArea_CutSCene)
        .field("PickUp_CutScene", &G::PickUp_CutScene)
        .field("Deer_CutScene", &G::Deer_CutScene)
        .field("DeerWater_CutScene", &G::DeerWater_CutScene)
        .field("CarWash_CutScene", &G::CarWash_CutScene)
        .field("FuelRefil_CutScene", &G::FuelRefil_CutScene)
        .field("ControlPanel", &G::ControlPanel)
        .field("FlyControlPanel", &G::FlyControlPanel)
        .field("Fail_Panel", &G::Fail_Panel)
        .field("Pause_Panel", &G::Pause_Panel)
        .field("Win_Panel", &G::Win_Panel)
        .field("Fade_Panel", &G::Fade_Panel)
        .field("LoadingToGameplay_Panel", &G::LoadingToGameplay_Panel)
        .field("LoadingToMain_Panel", &G::LoadingToMain_Panel)
        .field("NextBtn", &G::NextBtn)
        .field("skipButton", &G::skipButton)
        .field("failTitle", &G::failTitle)
        .field("outOfTimeTitle", &G::outOfTimeTitle)
        .field("rivalFirstTitle", &G::rivalFirstTitle)
        .field("winTitle", &G::winTitle)
        .field("winCoins", &G::winCoins)
        .field("winSummary", &G::winSummary)
        .field("raceWonTitle", &G::raceWonTitle)
        .field("racePanel", &G::racePanel)
        .field("raceStanding", &G::raceStanding)
        .field("raceNews", &G::raceNews)
        .field("raceNewsSeconds", &G::raceNewsSeconds)
        .field("Coins", &G::Coins)
        .field("timer", &G::timer)
        .field("objectivePanel", &G::objectivePanel)
        .field("PauseBtn", &G::PauseBtn)
        .field("obj", &G::obj)
        .field("obj1", &G::obj1)
        .field("count", &G::count)
        .field("GoObjective", &G::GoObjective)
        .field("LevelTime", &G::LevelTime)
        .field("time", &G::time)
        .field("timeStar", &G::timeStar)
        .field("gainCoins", &G::gainCoins)
        .operation("HideObjective", &G::HideObjective)
        .operation("AdSkipButton", &G::AdSkipButton)
        .operation("SkipButton", &G::SkipButton)
        .operation("Pause_Game", &G::Pause_Game)
        .operation("Resume_Game", &G::Resume_Game)
        .operation("Replay_Level", &G::Replay_Level)
        .operation("Home", &G::Home)
        .operation("Next_Level", &G::Next_Level)
        .operation("SFXsound", &G::SFXsound)
        .operation("SmartBanner", &G::SmartBanner)
        .operation("LargeBanner", &G::LargeBanner);
}

}  // namespace yt
