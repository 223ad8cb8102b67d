/*
 * Plays the game through its own buttons and control input, one decision a frame. `step` stands
 * aside for a full-screen ad, then goes by the active scene: the menus lead to the level
 * `plan_[next_]` names, and a new GameManager starts a record that the level steps fill and
 * `finishLevel` files in the report. The result step then presses on to the next planned level, a
 * retry or the way home. `progressAt_` is shared by two watches: real time while a menu waits for
 * an unlock, game time inside a level, so each sets it before reading it.
 */
#include "app/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/core/CSUtility.h"
#include "game/ghost/GhostRun.h"
#include "game/interactions/Coins_Collect.h"
#include "game/interactions/DeerChange.h"
#include "game/interactions/Gift_Collect.h"
#include "game/interactions/Gift_Deliever.h"
#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "game/level/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/Controls.h"
#include "platform/kits/RoadMap.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/services/AdService.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"

namespace yt {

namespace {

// The report's account of a level's ghost; empty where the mode has none.
std::string ghostLine(const GhostRun::Summary& g, bool won) {
    // A negative `bestBefore` means there was no best time to race; `refused` then tells a kept
    // run that was turned down from no run at all. This run's own time is added only to a win with
    // a time of zero or more.
    if (!g.recording) return {};
    std::string raced = g.bestBefore >= 0 ? fmt::format("raced the ghost of the best run, {:.2f} s", g.bestBefore)
                        : g.refused.empty() ? std::string("no ghost yet")
                                            : "the kept run was refused (" + g.refused + ")";
    if (!won || g.runSeconds < 0) return raced;
    return fmt::format("{}; this run {:.2f} s, {}", raced, g.runSeconds, g.newBest ? "kept as the best" : "not better");
}

// Counted from the last progress `watchProgress` saw, not from the start of the level. Passing it
// ends the whole run, whereas a lost level may be tried again.
constexpr double kStuckAfter = 40;      // game seconds without getting closer to the goal
// Runs from the press on the video button, so the time the video itself is on screen counts too.
constexpr double kUnlockPatience = 30;  // real seconds for a rewarded video to unlock a level
constexpr int kAttempts = 2;            // tries at a level before moving on

// Path of the card to press in the mode panel. The return after the switch serves a value outside
// the four modes.
const char* modeCard(AvailableMode mode) {
    switch (mode) {
    case AvailableMode::SLEDGE_MODE: return "Canvas/ModePanel/Sledge";
    case AvailableMode::TRUCK_MODE: return "Canvas/ModePanel/Truck";
    case AvailableMode::FLY_MODE: return "Canvas/ModePanel/Fly";
    case AvailableMode::RACING_MODE: return "Canvas/ModePanel/Racing";
    }
    return "Canvas/ModePanel/Sledge";
}

// Brings a difference of two headings into -180 to 180, so the turn goes the short way round: 350
// becomes -10, and 170 minus -170, which is 340, becomes -20.
float wrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// Every component of type T below `root` (itself included) that is on screen.
template <class T>
void collect(SceneObject& root, std::vector<T*>& out) {
    // An inactive object ends the search of its whole branch, so parts of a level that are
    // switched off never become goals. Results are appended parent first, in tree order, and
    // `nextGoal` relies on that order when it takes the first open one.
    if (!root.activeInHierarchy()) return;
    for (T* t : root.getComponents<T>()) out.push_back(t);
    for (const auto& child : root.children()) collect(*child, out);
}

}  // namespace

// An empty plan is done at once, which keeps the later steps from indexing `plan_[next_]` with
// nothing in it. `report` is held by reference and must outlive the player.
AutoPlayer::AutoPlayer(Engine& engine, std::vector<LevelPlan> plan, AutoplayReport& report,
                       std::function<void(const std::string&)> say)
    : engine_(engine), plan_(std::move(plan)), report_(report), say_(std::move(say)) {
    if (plan_.empty()) done_ = true;
}

// ---- Looking and pressing ---------------------------------------------------------------

SceneObject* AutoPlayer::find(const std::string& path) const {
    // The active scene wins when both scenes have an object at the path; the persistent scene is
    // only the fallback.
    Scene* scene = engine_.scenes().activeScene();
    if (!scene) return nullptr;
    if (SceneObject* o = scene->find(path)) return o;
    return engine_.scenes().persistentScene().find(path);
}

bool AutoPlayer::visible(const std::string& path) const {
    const SceneObject* o = find(path);
    return o && o->activeInHierarchy();
}

// True only when the object exists, has a Button and the click was taken. Callers use a false
// result to try another control, so a missing button is an ordinary answer here.
bool AutoPlayer::press(const std::string& path) {
    SceneObject* o = find(path);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->click();
}

// Besides answering, this records the cross-promotion panel's opening and closing by comparing
// with the last frame. It must therefore run once in each step, before anything returns early, or
// the times in the report would be off.
bool AutoPlayer::fullScreenAdShowing() {
    const CSUtility* layer = CSUtility::Instance();
    const bool crossPromotion = layer && layer->CPisBeingShown;
    // The cross-promotion panel is the layer's own; the ad service does not see it.
    if (crossPromotion && !crossPromotionOnScreen_) {
        // The index is kept because other showings may be appended before this one closes. The -1
        // marks it as still open until then.
        crossPromotionShowing_ = report_.showings.size();
        report_.showings.push_back({"CrossPromotion", engine_.time().realTime(), -1});
        ++crossPromotionShown_;
    } else if (!crossPromotion && crossPromotionOnScreen_) {
        report_.showings[crossPromotionShowing_].closedAt = engine_.time().realTime();
    }
    crossPromotionOnScreen_ = crossPromotion;
    return crossPromotion || AdService::of(engine_).adOnScreen() != nullptr;
}

void AutoPlayer::closeCrossPromotion() {
    CSUtility* layer = CSUtility::Instance();
    if (!layer || !layer->CPisBeingShown) return;
    const SceneObject* cross = layer->crossImage.get();
    // While the cross is not on screen yet nothing is pressed; `step` comes back here on each
    // frame the panel stays up.
    if (cross && cross->activeInHierarchy())
        if (Button* close = layer->CPAdClose.get()) close->click();
}

// Says a stage only the first time it comes up in a level, so `stepLevel` can call it every frame.
// `startLevel` empties the list, and the mode and level printed come from `record_`, which must be
// filled first.
void AutoPlayer::note(const std::string& stage) {
    if (std::find(stagesSeen_.begin(), stagesSeen_.end(), stage) != stagesSeen_.end()) return;
    stagesSeen_.push_back(stage);
    say_(fmt::format("{:8.1f} {} {}: {}", engine_.time().realTime(), modeName(record_.mode), record_.level, stage));
}

// Totals since the start of the run, not of one level. A level's share is the difference of two
// tallies, taken at its load and in `closeAdsWindow`.
AdTally AutoPlayer::tally() const {
    AdTally t;
    const AdService& ads = AdService::of(engine_);
    for (const std::string& r : ads.requests()) {
        if (r.rfind("load ", 0) != 0) continue;
        // The format is the word after "load ": in "load Rewarded x" the next space is at 13, so
        // 13 - 5 = 8 letters are taken. Without a second space the rest of the line is the format.
        const std::size_t end = r.find(' ', 5);
        ++t.requested[r.substr(5, end == std::string::npos ? std::string::npos : end - 5)];
    }
    for (const AdService::LoadRequest& r : ads.loadRequests())
        ++(r.request.personalised ? t.personalised : t.nonPersonalised);
    for (const AdService::Showing& s : ads.showings()) {
        ++t.shown[adFormatName(s.format)];
        t.paidMicros += s.paidMicros;
    }
    // Banners are counted by loads; a count above zero replaces whatever the showings gave for
    // that format.
    if (int n = ads.bannersLoaded(AdFormat::Banner)) t.shown["Banner"] = n;
    if (int n = ads.bannersLoaded(AdFormat::BigBanner)) t.shown["BigBanner"] = n;
    // The panel has no request of its own in the ad service, so each showing counts as one request
    // as well.
    if (crossPromotionShown_) t.requested["CrossPromotion"] = t.shown["CrossPromotion"] = crossPromotionShown_;
    return t;
}

// ---- The frame ------------------------------------------------------------------------

void AutoPlayer::giveUp(const std::string& why) {
    // A second call changes nothing, so the first reason stands. Inside a level the unfinished
    // record is filed as stuck before the run ends; elsewhere there is no record to file and only
    // a line is said.
    if (done_) return;
    if (phase_ == Phase::Level) finishLevel("stuck: " + why, GameManager::instance());
    else say_(fmt::format("{:8.1f} stuck: {}", engine_.time().realTime(), why));
    done_ = true;
}

void AutoPlayer::step() {
    if (done_) return;
    if (fullScreenAdShowing()) {
        // Lets go of the controls first, so that nothing stays held behind the ad.
        ControlInput::of(engine_).release();
        closeCrossPromotion();
        return;
    }
    const std::string& scene = engine_.scenes().activeSceneName();
    if (scene == "MainMenu") {
        phase_ = Phase::Menus;
        stepMenus();
    } else if (scene == "GamePlay") {
        GameManager* gm = GameManager::instance();
        // Each load of the gameplay scene brings another GameManager, and that is how a new level
        // or a replay is noticed. While the result panel is up the controller is still the same,
        // so the finished level is not started twice.
        if (gm && level_.get() != gm) startLevel(*gm);
        if (phase_ == Phase::Level) stepLevel();
        else if (phase_ == Phase::Result) stepResult();
    }
}

// ---- Menus ------------------------------------------------------------------------------

void AutoPlayer::stepMenus() {
    // While a loading panel is up nothing is pressed, or a press could land on the menu being
    // left.
    for (const char* loading : {"Canvas/loadingToModes", "Canvas/loadingToLevels", "Canvas/loadingToVehicles",
                                "Canvas/loadingToGameplay"})
        if (visible(loading)) return;
    const LevelPlan& p = plan_[next_];
    // The panels are tested from the deepest step back to the main one, and the first visible one
    // gets the frame's press.
    if (visible("Canvas/vehicleSelectPanel")) {
        // The sledge shown may not be one the player can drive: look at the others.
        if (!press("Canvas/vehicleSelectPanel/Start") && !press("Canvas/vehicleSelectPanel/Next"))
            giveUp("no sledge can be started");
        return;
    }
    if (visible("Canvas/LevelSelectPanel")) {
        const std::string button = fmt::format("Canvas/LevelSelectPanel/Level {}", p.level);
        // A press that is taken means the level is open, so the unlock state is cleared for the
        // next locked level.
        if (press(button)) {
            unlockAsked_ = false;
            return;
        }
        // The video is asked for once. Later frames only try the level button again until it opens
        // or the patience runs out.
        if (!unlockAsked_) {
            if (press(button + "/Lock/Watch")) {
                unlockAsked_ = true;
                // Real time here, unlike in a level; `startLevel` sets it back to game time before
                // the stuck watch reads it.
                progressAt_ = engine_.time().realTime();
                say_(fmt::format("{:8.1f} {} {}: locked; watching a video to open it", engine_.time().realTime(),
                                 modeName(p.mode), p.level));
            }
        } else if (engine_.time().realTime() - progressAt_ > kUnlockPatience) {
            giveUp(fmt::format("{} level {} is locked and no video opened it", modeName(p.mode), p.level));
        }
        return;
    }
    if (visible("Canvas/ModePanel")) {
        press(modeCard(p.mode));
        return;
    }
    press("Canvas/MainPanel/Play");
}

// ---- A level ----------------------------------------------------------------------------

void AutoPlayer::closeAdsWindow() {
    // A level's ads run from its load to the next load, its way out included
    // (the interstitial of the next control shows while the next level loads).
    if (!adsWindowOpen_ || report_.levels.empty()) return;
    // The difference goes to the last record filed, so this has to run before `startLevel` takes a
    // new `adsBefore_`. The flag makes a second call harmless.
    report_.levels.back().ads = tally() - adsBefore_;
    adsWindowOpen_ = false;
}

void AutoPlayer::startLevel(GameManager& gm) {
    closeAdsWindow();
    level_ = &gm;
    phase_ = Phase::Level;
    record_ = LevelRecord{};
    // The mode comes first, because the key of the current level depends on it.
    record_.mode = ModeSelection::selected();
    record_.level = SettingsStore::of(engine_).getInt(SavedProgress::of(record_.mode).currentLevel);
    record_.coinsBefore = SettingsStore::of(engine_).getInt(keys::currency);
    adsBefore_ = tally();
    objectiveClosedAt_ = -1;
    stagesSeen_.clear();
    // An empty goal matches no real one, so the first `watchProgress` of the level starts with a
    // fresh distance and clock.
    goal_.clear();
    progressAt_ = engine_.time().time();
    roads_ = RoadMap::of(engine_);
    ControlInput::of(engine_).release();
    note(attempts_ > 0 ? "loaded (again)" : "loaded");
}

// Files the record and decides what comes next: `next_` moves on after a win or the last allowed
// try, and stays for a retry otherwise.
void AutoPlayer::finishLevel(const std::string& result, GameManager* gm) {
    ControlInput::of(engine_).release();
    record_.result = result;
    if (gm && result == "won") {
        // The time to win runs from the closing of the objective, not from the load; -1 says it
        // was never seen to close.
        record_.secondsToWin = objectiveClosedAt_ < 0 ? -1 : engine_.time().time() - objectiveClosedAt_;
        record_.secondsLeft = gm->levelTime();
    }
    record_.coinsAfter = SettingsStore::of(engine_).getInt(keys::currency);
    if (const GhostRun* ghost = engine_.findFirstObjectOfType<GhostRun>(true))
        record_.ghost = ghostLine(ghost->summary(), result == "won");
    report_.levels.push_back(record_);
    adsWindowOpen_ = true;
    if (result == "won")
        note(fmt::format("won in {:.1f} s, {:.1f} s left, {} coins", record_.secondsToWin, record_.secondsLeft,
                         record_.coinsAfter));
    else
        note(result);
    if (!record_.ghost.empty()) note("ghost: " + record_.ghost);
    phase_ = Phase::Result;
    // A level that is not the one planned is still reported, but it does not move the plan on.
    const bool planned = next_ < plan_.size() && plan_[next_].mode == record_.mode && plan_[next_].level == record_.level;
    // The order matters: `attempts_` is raised only when the level was not won. A first loss makes
    // it 1 and leaves `next_` alone for a replay; a second makes it 2, which resets it and moves
    // on.
    if (result == "won" || ++attempts_ >= kAttempts || !planned) {
        attempts_ = 0;
        if (planned) ++next_;
    }
    if (next_ >= plan_.size()) done_ = true;
}

void AutoPlayer::stepLevel() {
    GameManager& gm = *GameManager::instance();
    // The end panels are looked at before any control is worked, so a finished level is filed in
    // the first step that sees one.
    if (visible("Canvas/Win_Panel")) return finishLevel("won", &gm);
    if (visible("Canvas/Fail_Panel")) return finishLevel(gm.outcome() == LevelOutcome::RivalFirst ? "lost to an opponent" : "timed out", &gm);

    // The objective: its close control, then a second page's.
    if (press("Canvas/objectivePanel/obj/Close") || press("Canvas/objectivePanel/obj1/Close") ||
        press("Canvas/objectivePanel/GoObjective"))
        return;
    ControlInput& input = ControlInput::of(engine_);
    if (!gm.timeStar) {
        input.release();
        return;
    }
    // The first frame with the clock running starts both the time to win and the stuck watch, so
    // reading the objective counts for neither.
    if (objectiveClosedAt_ < 0) {
        objectiveClosedAt_ = engine_.time().time();
        progressAt_ = engine_.time().time();
        note("objective closed");
    }

    SceneObject* body = gm.player.get();
    if (!body) return giveUp("the level has no player");
    // Everything is let go before this frame's input is set. Without it the walk would carry on
    // into the drive, or the throttle into a wait.
    input.release();
    const AvailableMode mode = record_.mode;
    SceneObject* santa = gm.Santa.get();
    if (mode != AvailableMode::FLY_MODE && santa && santa->activeInHierarchy() && visible("Canvas/SantaControl")) {
        note("walking to the vehicle");
        walkTo(*santa, body->transform().position());
        watchProgress(*santa, "the vehicle");
        return;
    }
    const PhysicsBody* physics = body->getComponent<PhysicsBody>();
    if (!physics || physics->isKinematic) {
        progressAt_ = engine_.time().time();  // held for a cut-scene: not stuck
        return;
    }
    std::string what;
    // `what` is filled along with the position and names the goal in the stage line and to the
    // stuck watch.
    const std::optional<Vector3> goal = nextGoal(gm, what);
    if (!goal) {
        progressAt_ = engine_.time().time();  // between stages (the ending plays)
        return;
    }
    note(what == "a coin" ? "short of coins: collecting" : "on the way to " + what);
    if (mode == AvailableMode::FLY_MODE) {
        if (!visible("Canvas/FlyControlPanel")) return;
        flyTo(*body, *goal);
    } else {
        if (!visible("Canvas/ControlPanel")) return;
        note("at the wheel");
        driveTo(*body, *goal);
    }
    watchProgress(*body, what);
}

// Takes the first open thing in the order stop, gift, delivery, and nothing once all are done. It
// keeps no state: the `isOk` flags are read anew each time, so the goal changes as soon as one is
// set.
std::optional<Vector3> AutoPlayer::nextGoal(GameManager& gm, std::string& what) {
    // Fly mode keeps its level in a field of its own; the other modes share `levelRoot`.
    SceneObject* root = record_.mode == AvailableMode::FLY_MODE ? gm.currentLevel_Fly.get() : gm.levelRoot();
    if (!root) return std::nullopt;
    std::vector<DeerChange*> stops;
    collect(*root, stops);
    for (const DeerChange* s : stops)
        if (!s->isOk) {
            what = "the stop";
            return s->object().transform().position();
        }
    std::vector<Gift_Collect*> pickups;
    collect(*root, pickups);
    for (const Gift_Collect* g : pickups) {
        if (g->isOk) continue;
        const int coins = SettingsStore::of(engine_).getInt(keys::currency);
        // Outside fly mode a gift needs `kPrice` coins, so with fewer the nearest coin on screen
        // comes first. When no coin is left, the gift is the goal all the same.
        if (record_.mode != AvailableMode::FLY_MODE && coins < Gift_Collect::kPrice) {
            std::vector<Coins_Collect*> coinsLeft;
            collect(*root, coinsLeft);
            const Vector3 at = gm.player->transform().position();
            const Coins_Collect* nearest = nullptr;
            for (const Coins_Collect* c : coinsLeft)
                if (!nearest || (c->object().transform().position() - at).sqrMagnitude() <
                                    (nearest->object().transform().position() - at).sqrMagnitude())
                    nearest = c;
            if (nearest) {
                what = "a coin";
                return nearest->object().transform().position();
            }
        }
        what = "the gift";
        return g->object().transform().position();
    }
    std::vector<Gift_Deliever*> deliveries;
    collect(*root, deliveries);
    for (const Gift_Deliever* d : deliveries)
        if (!d->isOk) {
            what = "the delivery point";
            return d->object().transform().position();
        }
    return std::nullopt;
}

// Progress is a new goal or coming at least half a unit or so nearer than ever before: with a best
// of 20, a distance of 19.8 changes nothing and 19.4 restarts the clock. Circling at the same
// distance therefore runs it out.
void AutoPlayer::watchProgress(const SceneObject& body, const std::string& goal) {
    const double now = engine_.time().time();
    if (goal != goal_) {
        goal_ = goal;
        // Far beyond any real distance, so the first measurement of a new goal counts as progress.
        bestDistance_ = 1e30;
        progressAt_ = now;
    }
    std::string what;
    double distance = 0;
    if (GameManager* gm = GameManager::instance()) {
        if (goal == "the vehicle") {
            distance = (gm->player->transform().position() - body.transform().position()).magnitude();
        } else if (const std::optional<Vector3> at = nextGoal(*gm, what)) {
            distance = (*at - body.transform().position()).magnitude();
        }
    }
    if (distance < bestDistance_ - 0.5) {
        bestDistance_ = distance;
        progressAt_ = now;
    } else if (now - progressAt_ > kStuckAfter) {
        giveUp(fmt::format("no way to {} ({:.0f} units away)", goal, distance));
    }
}

// ---- Moving -----------------------------------------------------------------------------

void AutoPlayer::walkTo(const SceneObject& body, Vector3 target) {
    // Only the ground plane counts; height is left out. An offset of 3 in x and 4 in z gives a
    // length of 5 and the direction 0.6, 0.8. At almost no distance it returns, which avoids a
    // division by zero.
    const Vector3 d = target - body.transform().position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat < 1e-3f) return;
    ControlInput::of(engine_).walk = {d.x / flat, d.z / flat};
}

Vector3 AutoPlayer::roadAhead(Vector3 at, Vector3 target) const {
    // Off the road the snow holds a vehicle back, so a driver keeps to the
    // road that leads nearest the goal, looking a little way along it, and
    // leaves it for the goal once the goal is near or the road ends.
    constexpr float kLookAhead = 14;
    // The ground plane is worked in two dimensions, so `y` of these vectors is the world's z.
    const Vector2 here{at.x, at.z}, goal{target.x, target.z};
    const float toGoal = (goal - here).length();
    // Within 21 units the goal is steered for directly.
    if (toGoal < kLookAhead * 1.5f) return target;
    const Road* best = nullptr;
    // Starting from the distance to the goal, a road is taken only when its end lies over one unit
    // nearer than the vehicle is now.
    float bestEnd = toGoal;
    for (const Road& r : roads_.roads()) {
        // A road counts while the vehicle is on it or up to 4 units past its edge: 8 wide means
        // within 8 of its middle.
        if (r.distanceTo(here) > r.width / 2 + 4) continue;
        const float end = (goal - r.start - r.direction * r.length).length();
        if (end < bestEnd - 1) best = &r, bestEnd = end;
    }
    if (!best) return target;
    const Vector2 d = here - best->start;
    // How far along the road the vehicle is, from its start. At 30 of 100 the aim is at 44; past
    // 86 the road is as good as over and the goal takes its place. Before the start, at -5, the
    // aim is still held at 14.
    const float along = d.x * best->direction.x + d.y * best->direction.y;
    if (along > best->length - kLookAhead) return target;
    const Vector2 aim = best->start + best->direction * std::max(along + kLookAhead, kLookAhead);
    return {aim.x, at.y, aim.y};
}

void AutoPlayer::driveTo(const SceneObject& vehicle, Vector3 target) {
    target = roadAhead(vehicle.transform().position(), target);
    const Vector3 d = target - vehicle.transform().position();
    // Aimed by where it goes, as a driver does: a sledge with little grip
    // slides, and its nose points inside the turn.
    Vector3 going = vehicle.transform().forward();
    if (const PhysicsBody* body = vehicle.getComponent<PhysicsBody>(); body && body->velocity.magnitude() > 2)
        going = body->velocity;
    const float error = wrapDegrees(Controls::heading(d) - Controls::heading(going));
    ControlInput& input = ControlInput::of(engine_);
    // Full lock from 25 degrees off; 10 degrees gives 0.4.
    input.steer = std::clamp(error / 25.0f, -1.0f, 1.0f);
    // Ease off for a sharp turn, so the car comes round rather than circling.
    input.throttle = std::abs(error) < 60 ? 1.0f : 0.35f;
}

void AutoPlayer::flyTo(const SceneObject& flyer, Vector3 target) {
    const Vector3 d = target - flyer.transform().position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    ControlInput& input = ControlInput::of(engine_);
    // Slows down over the last 4 units, so the flyer does not shoot past: 2 units away gives half
    // pace. Height is handled apart, with full lift from 3 units of difference.
    const float pace = std::min(1.0f, flat / 4);
    if (flat > 1e-3f) input.fly = {d.x / flat * pace, d.z / flat * pace};
    input.lift = std::clamp(d.y / 3, -1.0f, 1.0f);
}

// ---- After a level ------------------------------------------------------------------------

void AutoPlayer::stepResult() {
    if (done_) return;
    // `next_` already points at what comes after the finished level, or at the same level for a
    // retry. It is in range because `finishLevel` sets `done_` when the plan runs out.
    const LevelPlan& p = plan_[next_];
    if (visible("Canvas/LoadingToGameplay_Panel") || visible("Canvas/LoadingToMain_Panel")) return;
    if (visible("Canvas/Win_Panel/Buttons")) {
        // The next button serves only the following level of the same mode. When it cannot be
        // pressed, or the plan goes elsewhere, home leads to the menus, which pick the level by
        // the plan.
        const bool following = p.mode == record_.mode && p.level == record_.level + 1;
        if (following && press("Canvas/Win_Panel/Buttons/NextBtn")) return;
        if (p.mode == record_.mode && p.level == record_.level) press("Canvas/Win_Panel/Buttons/Replay");
        else press("Canvas/Win_Panel/Buttons/Home");
        return;
    }
    if (visible("Canvas/Fail_Panel")) {
        if (p.mode == record_.mode && p.level == record_.level) press("Canvas/Fail_Panel/Replay");
        else press("Canvas/Fail_Panel/Home");
    }
}

}  // namespace yt
