/*
 * Runs one level's ghost as a small state machine. start() decides whether the level has one,
 * reads the best run and waits; fixedUpdate() begins when the level's timer starts, then records
 * the player, moves the ghost and measures the gap on each physics step. A delivery leads to
 * finish(), which compares the two runs and may write the new one; a lost level or a changed step
 * ends the run without keeping it. update() only draws the gap that the last fixed step left in
 * gapSeconds_. With no best run the recording goes on just the same, without a ghost.
 */
#include "game/ghost/GhostRun.h"

#include <cmath>

#include <fmt/format.h>

#include "game/ghost/GhostFile.h"
#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "game/level/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Model.h"
#include "platform/ui/Text.h"

namespace yt {

namespace {
std::string seconds(double s) { return fmt::format("{:.2f} s", s); }

// A reference that gives no text is passed over, so a scene without these texts still records.
void setShown(const Ref<Text>& text, bool shown) {
    if (Text* t = text.get()) t->object().setActive(shown);
}
}  // namespace

bool GhostRun::wanted() const {
    switch (ModeSelection::selected()) {
    case AvailableMode::RACING_MODE: return true;
    case AvailableMode::SLEDGE_MODE:
    case AvailableMode::TRUCK_MODE: return SettingsStore::of(engine()).getInt(kSledgeAndTruckKey) == 1;
    case AvailableMode::FLY_MODE: break;
    }
    return false;
}

// The texts are hidden before the first early return, so a level without a ghost does not show
// them. Each of those returns disables the component and leaves the state at Off.
void GhostRun::start() {
    showGap(false);
    setShown(result, false);
    if (Model* m = object().getComponent<Model>()) m->name.clear();
    GameManager* gm = GameManager::instance();
    if (!gm) {
        engine().log().error("GhostRun: the scene has no GameManager; no ghost");
        setEnabled(false);
        return;
    }
    if (!wanted()) {
        setEnabled(false);  // off its every-frame and fixed-step lists: a level without a ghost pays nothing
        return;
    }
    const AvailableMode mode = ModeSelection::selected();
    const std::int32_t k = gm->currentLevelIndex();
    levelName_ = fmt::format("{} level {}", modeName(mode), k);
    const std::filesystem::path store = SettingsStore::of(engine()).file();
    if (store.empty()) {
        engine().log().error(fmt::format("Ghost: {}: no data folder, so no run is kept", levelName_));
        setEnabled(false);
        return;
    }
    // The mode's progress key and the level number make up the name. If that key changed, runs
    // already kept would no longer be found.
    file_ = (store.parent_path() / "ghosts" / fmt::format("{}{}.ghost", SavedProgress::of(mode).currentLevel, k)).string();
    summary_.recording = true;
    state_ = State::Waiting;
    std::string why;
    // A missing file leaves `why` empty, so a level never won before is not reported as a refusal.
    best_ = GhostFile::read(file_, why);
    if (!why.empty()) refuse(why);
}

// With best_ empty the level goes on as if no run had been kept, so a win then writes over the
// refused file.
void GhostRun::refuse(const std::string& why) {
    best_.reset();
    summary_.refused = why;
    engine().log().error(fmt::format("Ghost: {} refused: {}; racing without a ghost", file_, why));
}

// Rounded rather than cut, so a step a hair under 0.02 s still gives 20000 and equals a recording
// made at 20000.
std::int32_t GhostRun::stepMicros() const {
    return static_cast<std::int32_t>(std::lround(engine().time().fixedDeltaTime() * 1e6));
}

// Called once, on the first fixed step that finds the timer started. That same step goes on to
// record pose 0.
void GhostRun::begin(GameManager& gm) {
    state_ = State::Running;
    step_ = 0;
    // The scene sets its physics step as it starts: the run is counted in the
    // step it is played with, and a ghost of another step would run at
    // another pace.
    run_.stepMicros = stepMicros();
    if (best_ && best_->stepMicros != run_.stepMicros)
        refuse(fmt::format("recorded with a step of {} microseconds, the game steps {}", best_->stepMicros,
                           run_.stepMicros));
    // From here on best_ must stay as it is: the gap finder keeps a reference to the track inside
    // it.
    if (!best_) return;
    summary_.bestBefore = best_->seconds();
    gapFinder_ = std::make_unique<GhostGap>(*best_);
    engine().log().info(fmt::format("Ghost: {}: racing the best run, {}", levelName_, seconds(best_->seconds())));
    if (Model* ghost = object().getComponent<Model>()) {
        const SceneObject* player = gm.player.get();
        const Model* looks = player ? player->getComponent<Model>() : nullptr;
        ghost->name = looks ? looks->name : "";
        ghost->tint = tint;
    }
    showGap(true);
}

void GhostRun::fixedUpdate() {
    if (state_ != State::Waiting && state_ != State::Running) return;
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    if (state_ == State::Waiting) {
        if (!gm->timeStar) return;
        begin(*gm);
    }
    // The end of the level is looked at before recording, so the step that finds the delivery adds
    // no pose.
    if (gm->outcome() == LevelOutcome::Delivered) {
        finish();
        return;
    }
    if (gm->levelLost()) {
        state_ = State::Done;  // a lost run is not kept; the ghost stands where it was
        showGap(false);
        return;
    }
    // A track has a single step length for all its poses, so a run played with two could not be
    // replayed at its true pace.
    if (stepMicros() != run_.stepMicros) {
        state_ = State::Done;
        showGap(false);
        engine().log().error(fmt::format("Ghost: {}: the physics step changed during the run; it is not kept", levelName_));
        return;
    }
    const SceneObject* player = gm->player.get();
    // step_ stays where it is too, so the ghost waits while there is no player to record.
    if (!player) return;
    if (run_.poses.size() < GhostTrack::kMostPoses)
        run_.poses.push_back(GhostPose::of(player->transform().position(), player->transform().rotation()));
    if (best_) {
        // Both calls use step_ before it is raised, so the ghost's pose and the player's belong to
        // the same step.
        placeGhost();
        gapSeconds_ = gapFinder_->at(step_, player->transform().position());
    }
    ++step_;
}

// Needs best_. Looking the pose up by step alone keeps the right pace because begin() has refused
// a recording with another step length.
void GhostRun::placeGhost() {
    if (step_ >= best_->poses.size()) return;  // it has finished: it waits at the delivery
    const GhostPose& p = best_->poses[step_];
    object().transform().setPosition(p.position());
    object().transform().setRotation(p.rotation());
}

void GhostRun::update() {
    if (state_ != State::Running || !best_) return;
    if (Text* t = gap.get()) {
        // Rounded before the sign is tested, so words and colour agree with the number shown: 0.04
        // s counts as level, 0.06 s as 0.1 s behind.
        const double shown = std::round(gapSeconds_ * 10) / 10;
        t->text = shown > 0    ? fmt::format("{:.1f} s behind the ghost", shown)
                  : shown < 0  ? fmt::format("{:.1f} s ahead of the ghost", -shown)
                               : "level with the ghost";
        t->color = shown > 0 ? behindColor : shown < 0 ? aheadColor : levelColor;
    }
}

// The result is shown before the file is written, so the player sees the time even when writing
// fails.
void GhostRun::finish() {
    state_ = State::Done;
    showGap(false);
    summary_.runSeconds = run_.seconds();
    // A run of no step (delivered as the timer started) has no line to keep.
    const bool better = !run_.poses.empty() && (!best_ || run_.poses.size() < best_->poses.size());
    std::string shown;
    if (!best_) {
        shown = fmt::format("{}: your time to beat next time", seconds(run_.seconds()));
        engine().log().info(fmt::format("Ghost: {}: {}, the first run kept", levelName_, seconds(run_.seconds())));
    } else if (better) {
        // Above zero here, as a better run has fewer poses of the same length: 3000 against 3100
        // at 20000 microseconds is 60.00 s against 62.00 s, so 2.00 s faster.
        const double by = best_->seconds() - run_.seconds();
        shown = fmt::format("{}: a new best, {} faster than {}", seconds(run_.seconds()), seconds(by), seconds(best_->seconds()));
        engine().log().info(fmt::format("Ghost: {}: {}, a new best by {} (it was {})", levelName_,
                                        seconds(run_.seconds()), seconds(by), seconds(best_->seconds())));
    } else {
        const double by = run_.seconds() - best_->seconds();
        shown = fmt::format("{}: {} behind your best, {}", seconds(run_.seconds()), seconds(by), seconds(best_->seconds()));
        engine().log().info(fmt::format("Ghost: {}: {}, {} behind the best ({})", levelName_, seconds(run_.seconds()),
                                        seconds(by), seconds(best_->seconds())));
    }
    if (Text* t = result.get()) {
        t->text = shown;
        t->object().setActive(true);
    }
    // An equal number of poses is not better, so a tie leaves the older run in place.
    if (!better) return;
    std::string why;
    if (GhostFile::write(file_, run_, why)) {
        // Set only once the file is in place, so the summary does not claim a run that was not
        // kept.
        summary_.newBest = true;
    } else {
        engine().log().error(fmt::format("Ghost: {} cannot be written: {}; the run is not kept", file_, why));
    }
}

void GhostRun::showGap(bool shown) { setShown(gap, shown); }

void GhostRun::describe(TypeBuilder<GhostRun>& t) {
    t.field("gap", &GhostRun::gap)
        .field("result", &GhostRun::result)
        .field("tint", &GhostRun::tint)
        .field("behindColor", &GhostRun::behindColor)
        .field("aheadColor", &GhostRun::aheadColor)
        .field("levelColor", &GhostRun::levelColor);
}

}  // namespace yt
