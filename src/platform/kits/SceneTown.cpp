/*
 * Builds the town plan, its house solids and the list of placed solids together on first request.
 * A scene load drops only `plan_`, which marks all three as out of date, so each getter must go
 * through ensure first.
 */
#include "platform/kits/SceneTown.h"

#include "platform/core/Engine.h"

namespace yt {

SceneTown::SceneTown(Engine& engine)
    : engine_(engine), loadedConnection_(engine.scenes().sceneLoaded.connect([this](Scene&) { plan_.reset(); })) {}

// The connected handler captures `this`, so it must not outlive the module.
SceneTown::~SceneTown() { engine_.scenes().sceneLoaded.disconnect(loadedConnection_); }

SceneTown& SceneTown::of(Engine& engine) { return engine.module<SceneTown>(); }

void SceneTown::ensure() {
    if (plan_) return;
    plan_ = std::make_shared<const TownPlan>(TownPlan::planOf(engine_));
    houses_ = std::make_shared<const std::vector<Footprint>>(SolidMap::solidsOf(*plan_));
    placed_ = SolidMap::placedIn(engine_);
}

const std::shared_ptr<const TownPlan>& SceneTown::shared() {
    ensure();
    return plan_;
}

const std::shared_ptr<const std::vector<Footprint>>& SceneTown::houses() {
    ensure();
    return houses_;
}

const std::vector<Ref<SceneObject>>& SceneTown::placedSolids() {
    ensure();
    return placed_;
}

}  // namespace yt
