// SceneTown: the town of the loaded scenes, planned once a scene and shared.
// The renderer draws it and every controller that meets its houses (a vehicle,
// Santa on foot) reads the same plan, so what stands in the way is what is
// drawn, and a level plans its town once, not once a controller. It is
// planned the first time it is asked for after a scene loads, from the scene
// as it then stands, and kept until the next load.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Ref.h"
#include "platform/kits/SolidMap.h"
#include "platform/kits/TownPlan.h"

namespace yt {

class Engine;
class SceneObject;

class SceneTown : public EngineModule {
public:
    explicit SceneTown(Engine& engine);
    ~SceneTown() override;
    SceneTown(const SceneTown&) = delete;
    SceneTown& operator=(const SceneTown&) = delete;
    static SceneTown& of(Engine& engine);

    // Good until the next scene load; keep `shared()` to hold it longer (a
    // new plan is a new object, so a reader that built from it can tell).
    const TownPlan& plan() { return *shared(); }
    const std::shared_ptr<const TownPlan>& shared();
    // The plan's houses as solids, and the scene's own solid objects.
    const std::shared_ptr<const std::vector<Footprint>>& houses();
    const std::vector<Ref<SceneObject>>& placedSolids();

private:
    void ensure();

    Engine& engine_;
    int loadedConnection_;
    std::shared_ptr<const TownPlan> plan_;
    std::shared_ptr<const std::vector<Footprint>> houses_;
    std::vector<Ref<SceneObject>> placed_;
};

}  // namespace yt
