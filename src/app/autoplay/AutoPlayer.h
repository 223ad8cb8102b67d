// AutoPlayer: the built-in player. After every frame it looks at the screen
// as a person would, presses the controls a person would press (the menus,
// the objective, the win panel, the close cross of an ad) and works the same
// control input as a person: it walks Santa to his vehicle, drives to the
// stop, the pickup and the delivery, takes coins when it is short, and flies
// in fly mode. It waits while a full-screen ad is on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelPlan.h"
#include "app/autoplay/AutoplayReport.h"
#include "game/level/AvailableMode.h"
#include "platform/core/Ref.h"
#include "platform/kits/RoadMap.h"
#include "platform/math/Vector3.h"

namespace yt {

class Engine;
class GameManager;
class SceneObject;

class AutoPlayer {
public:
    // `say` gets one line per stage of a level.
    AutoPlayer(Engine& engine, std::vector<LevelPlan> plan, AutoplayReport& report,
               std::function<void(const std::string&)> say);

    // Looks and acts once; call after each frame.
    void step();
    bool done() const { return done_; }
    // Every planned level was played to its end.
    bool completed() const { return next_ >= plan_.size(); }
    // Ends the run as stuck (the caller's time ran out).
    void giveUp(const std::string& why);
    // The ads of the run so far.
    AdTally tally() const;
    // Ends the last level's window of ads (at the end of the run).
    void closeAdsWindow();

private:
    enum class Phase { Menus, Level, Result };

    void stepMenus();
    void stepLevel();
    void stepResult();
    void startLevel(GameManager& gm);
    void finishLevel(const std::string& result, GameManager* gm);

    // Looking and acting.
    bool press(const std::string& path);
    SceneObject* find(const std::string& path) const;
    bool visible(const std::string& path) const;
    bool fullScreenAdShowing();
    void closeCrossPromotion();
    void note(const std::string& stage);

    // Moving.
    void walkTo(const SceneObject& body, Vector3 target);
    void driveTo(const SceneObject& vehicle, Vector3 target);
    Vector3 roadAhead(Vector3 at, Vector3 target) const;
    void flyTo(const SceneObject& flyer, Vector3 target);
    std::optional<Vector3> nextGoal(GameManager& gm, std::string& what);
    void watchProgress(const SceneObject& body, const std::string& goal);

    Engine& engine_;
    std::vector<LevelPlan> plan_;
    std::size_t next_ = 0;  // index into plan_ of the level being gone for
    AutoplayReport& report_;
    std::function<void(const std::string&)> say_;
    bool done_ = false;
    Phase phase_ = Phase::Menus;

    // The level being played.
    Ref<GameManager> level_;  // the controller of the scene load being played
    RoadMap roads_;           // the roads of its scene
    LevelRecord record_;
    AdTally adsBefore_;
    bool adsWindowOpen_ = false;
    double objectiveClosedAt_ = -1;
    int attempts_ = 0;
    std::vector<std::string> stagesSeen_;
    bool unlockAsked_ = false;

    // Stuck watch: progress is the distance to the goal getting shorter, or a new goal.
    std::string goal_;
    double bestDistance_ = 0;
    double progressAt_ = 0;  // game time of the last progress

    // Cross-promotion showings, which the ad service does not see.
    bool crossPromotionOnScreen_ = false;
    std::size_t crossPromotionShowing_ = 0;
    int crossPromotionShown_ = 0;
};

}  // namespace yt
