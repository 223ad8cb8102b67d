// SolidMap: what vehicles and Santa on foot cannot pass through: the houses
// of the town (TownPlan's, the same the renderer draws) and the scene's own
// houses (a delivery point's), each as a box on the ground as high as its
// roof. A body meeting one head on stops at its wall; meeting it at a slant,
// it slides along it; a body in the air above a roof passes over it. The
// houses never stand on the route, so the way through a level stays open.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace yt {

class Engine;
class SceneObject;
class Transform;
class TownPlan;

// A box on the ground, turned about the up axis.
struct Footprint {
    Vector2 center;      // world x and z
    Vector2 axis{1, 0};  // the box's own x on the ground, unit; its z is square to it
    Vector2 half;        // half sizes along its own x and z
    float top = 1e30f;   // how high its walls reach

    // The shortest move that takes this box clear of `other`; zero when they
    // are apart (touching counts as apart).
    Vector2 separation(const Footprint& other) const;
};

class SolidMap {
public:
    // The models that are solid (houses), each by its exact name with the
    // ground it covers in its own space (min x, min z, max x, max z), as the
    // model files have it. What is solid and what the cameras keep out of
    // is told by this list alone, never by a part of a name.
    struct ModelBox {
        std::string_view model;
        float minX, minZ, maxX, maxZ;
        float top;  // the roof's ridge
    };
    static const std::vector<ModelBox>& solidModels();
    // The footprint of `model` placed by `t`, if the model is solid.
    static std::optional<Footprint> footprintOf(std::string_view model, const Transform& t);
    // The footprint of a moving body: its first enabled collider that is not a trigger.
    static std::optional<Footprint> bodyOf(const SceneObject& body);
    // How low that collider reaches, world y; its object's place without one.
    static float lowestOf(const SceneObject& body);

    // The loaded scenes' solids: the town's houses, trees, lamps and snowmen and every object whose
    // Model is solid, as found once a scene (SceneTown); cheap to copy.
    static SolidMap of(Engine& engine);
    // What of `town` stands in the way: its houses, turned as the renderer
    // turns them, and the trunks of its trees, its lamp posts and snowmen.
    static std::vector<Footprint> solidsOf(const TownPlan& town);
    // The objects of the loaded scenes whose Model is solid (not those a Preview shows).
    static std::vector<Ref<SceneObject>> placedIn(Engine& engine);

    explicit SolidMap(std::vector<Footprint> fixed = {}, std::vector<Ref<SceneObject>> placed = {})
        : fixed_(std::make_shared<const std::vector<Footprint>>(std::move(fixed))), placed_(std::move(placed)) {}
    SolidMap(std::shared_ptr<const std::vector<Footprint>> fixed, std::vector<Ref<SceneObject>> placed)
        : fixed_(std::move(fixed)), placed_(std::move(placed)) {}

    // The velocity that moves `body` on for `step` seconds without entering a
    // solid: the part that would go into a wall is taken away (and a body
    // found inside one is led out). A body whose lowest point is `above`
    // passes over the solids whose top is lower.
    Vector3 clear(const Footprint& body, Vector3 velocity, float step, float above = -1e30f) const;
    // The highest top of the solids under `body` (what it would land on); none when it is over none.
    std::optional<float> roofUnder(const Footprint& body) const;
    // The solids now: the fixed ones, and the placed ones that are active, where they stand.
    std::vector<Footprint> solids() const;

private:
    // Where a placed solid stands now; none while it is off.
    static std::optional<Footprint> placedNow(const Ref<SceneObject>& placed);

    std::shared_ptr<const std::vector<Footprint>> fixed_;  // the town's houses, shared by every copy
    std::vector<Ref<SceneObject>> placed_;  // the scene's, solid while active
};

}  // namespace yt
