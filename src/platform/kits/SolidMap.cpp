/*
 * Reduces houses, posts and solid models to boxes on the ground plane, each with a top height, and
 * corrects a body's movement against them. The planned town's boxes are worked out once and shared
 * through SceneTown, while placed objects are looked at again on each query, so one that moves or
 * is switched off counts as it is now. A controller gets its own box from bodyOf, then asks clear
 * for a corrected velocity or roofUnder for a height to land on; both rely on
 * Footprint::separation to tell whether two boxes overlap.
 */
#include "platform/kits/SolidMap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/SceneTown.h"
#include "platform/kits/TownPlan.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Model.h"
#include "platform/ui/Preview.h"

namespace yt {

namespace {
float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
Vector2 across(Vector2 axis) { return {-axis.y, axis.x}; }  // the box's own z, from its x
// Half the box's width along `a`.
float reach(const Footprint& f, Vector2 a) {
    return std::abs(dot(f.axis, a)) * f.half.x + std::abs(dot(across(f.axis), a)) * f.half.y;
}
// A vector too short to give a direction yields the fallback, which avoids dividing by zero.
Vector2 unitOr(Vector2 v, Vector2 fallback) {
    const float l = v.length();
    return l > 1e-6f ? v * (1 / l) : fallback;
}
// A little more than the overlap is taken away, so a box led out is apart, not touching.
constexpr float kClearance = 1e-3f;
}  // namespace

// The shortest push that takes this box out of `other`, or zero when they are apart. Two
// rectangles are apart exactly when a gap shows along one of their four side directions, so one
// gap ends the search; otherwise the direction of least overlap is the way out.
Vector2 Footprint::separation(const Footprint& other) const {
    const Vector2 d = other.center - center;
    const Vector2 axes[4] = {axis, across(axis), other.axis, across(other.axis)};
    float least = 1e30f;
    Vector2 out;
    for (Vector2 a : axes) {
        const float along = dot(d, a);
        const float overlap = reach(*this, a) + reach(other, a) - std::abs(along);
        if (overlap <= 0) return {};
        if (overlap < least) {
            least = overlap;
            // Pushes away from the other box: with its centre 3 ahead and reaches of 2 and 2, the
            // overlap is 1 and the push -1.001. The clearance also means that an overlap never
            // gives zero, which callers read as apart.
            out = a * (along > 0 ? -(overlap + kClearance) : overlap + kClearance);
        }
    }
    return out;
}

const std::vector<SolidMap::ModelBox>& SolidMap::solidModels() {
    static const std::vector<ModelBox> boxes = {
        {"house", -3.8f, -3.3f, 3.8f, 4.23f, 7.23f},
        {"delivery_house", -4.3f, -3.55f, 4.3f, 4.48f, 7.63f},
    };
    // solidsOf looks up "house" and uses the result unchecked, so that entry must stay.
    return boxes;
}

std::optional<Footprint> SolidMap::footprintOf(std::string_view model, const Transform& t) {
    const auto& boxes = solidModels();
    const auto box = std::find_if(boxes.begin(), boxes.end(), [&](const ModelBox& b) { return b.model == model; });
    if (box == boxes.end()) return std::nullopt;
    // The middle of the box need not be the model's origin, so it is carried through the
    // transform.
    const Vector3 at = t.transformPoint({(box->minX + box->maxX) / 2, 0, (box->minZ + box->maxZ) / 2});
    const Vector3 right = t.right(), scale = t.lossyScale();
    // Absolute scales keep the half sizes positive for a mirrored object.
    return Footprint{{at.x, at.z}, unitOr({right.x, right.z}, {1, 0}),
                     {(box->maxX - box->minX) / 2 * std::abs(scale.x), (box->maxZ - box->minZ) / 2 * std::abs(scale.z)},
                     at.y + box->top * std::abs(scale.y)};
}

// The first enabled collider that is not a trigger stands for the whole body; with none there is
// nothing to collide with. A sphere becomes a square with its radius as half side, so its corners
// reach further than the circle.
std::optional<Footprint> SolidMap::bodyOf(const SceneObject& body) {
    for (const Collider* c : body.getComponents<Collider>()) {
        if (c->isTrigger || !c->enabled()) continue;
        const WorldShape s = c->worldShape();
        if (s.kind == WorldShape::Kind::Sphere) return Footprint{{s.center.x, s.center.z}, {1, 0}, {s.radius, s.radius}};
        return Footprint{{s.center.x, s.center.z}, unitOr({s.axes[0].x, s.axes[0].z}, {1, 0}), {s.halfExtents.x, s.halfExtents.z}};
    }
    return std::nullopt;
}

float SolidMap::lowestOf(const SceneObject& body) {
    for (const Collider* c : body.getComponents<Collider>()) {
        if (c->isTrigger || !c->enabled()) continue;
        const WorldShape s = c->worldShape();
        if (s.kind == WorldShape::Kind::Sphere) return s.center.y - s.radius;
        // How far the turned box extends below its centre: each half extent counts by how much its
        // axis points up. Lying on its side, with axis 0 vertical, the box reaches down by
        // halfExtents.x.
        const float reach = std::abs(s.axes[0].y) * s.halfExtents.x + std::abs(s.axes[1].y) * s.halfExtents.y +
                            std::abs(s.axes[2].y) * s.halfExtents.z;
        return s.center.y - reach;
    }
    return body.transform().position().y;
}

SolidMap SolidMap::of(Engine& engine) {
    SceneTown& town = SceneTown::of(engine);
    return SolidMap(town.houses(), town.placedSolids());
}

std::vector<Footprint> SolidMap::solidsOf(const TownPlan& town) {
    std::vector<Footprint> houses;
    const auto& boxes = solidModels();
    const ModelBox& house = *std::find_if(boxes.begin(), boxes.end(), [](const ModelBox& b) { return b.model == "house"; });
    for (const Placement& p : town.placements()) {
        // Trees, lamps and snowmen stand in the way by their trunk, post or body,
        // not by what spreads above a vehicle's roof.
        const auto post = [&](float half, float top) {
            houses.push_back({{p.position.x, p.position.z}, {1, 0}, {half, half}, p.position.y + top});
        };
        if (p.prop == Prop::Tree) post(0.45f * p.scale, 6 * p.scale);
        if (p.prop == Prop::Lamp) post(0.2f, 4.5f);
        if (p.prop == Prop::Snowman) post(0.55f, 1.8f);
        if (p.prop != Prop::House) continue;
        // Turned as the renderer turns it: yaw 0 faces +z, 90 faces +x.
        const float yaw = p.yaw * 3.14159265f / 180;
        // At yaw 90, x is (0, -1) and z is (1, 0), so the front faces +x. z equals across(x), the
        // second axis that separation derives for itself.
        const Vector2 x{std::cos(yaw), -std::sin(yaw)}, z{std::sin(yaw), std::cos(yaw)};
        const Vector2 mid = x * ((house.minX + house.maxX) / 2 * p.scale) + z * ((house.minZ + house.maxZ) / 2 * p.scale);
        houses.push_back({{p.position.x + mid.x, p.position.z + mid.y}, x,
                          {(house.maxX - house.minX) / 2 * p.scale, (house.maxZ - house.minZ) / 2 * p.scale},
                          p.position.y + house.top * p.scale});
    }
    return houses;
}

// Objects are chosen by model name alone, whether showing or not; placedNow decides at each query
// whether one counts.
std::vector<Ref<SceneObject>> SolidMap::placedIn(Engine& engine) {
    const auto& boxes = solidModels();
    std::vector<Ref<SceneObject>> placed;
    engine.forEachLiveObject([&](SceneObject& o) {
        const Model* m = o.getComponent<Model>();
        if (m && Preview::holds(o)) return;  // shown in the interface, not standing in the world
        if (m && std::any_of(boxes.begin(), boxes.end(), [&](const ModelBox& b) { return b.model == m->name; }))
            placed.emplace_back(&o);
    });
    return placed;
}

std::optional<Footprint> SolidMap::placedNow(const Ref<SceneObject>& ref) {
    const SceneObject* o = ref.get();
    const Model* m = o ? o->getComponent<Model>() : nullptr;
    if (!m || !o->activeInHierarchy() || !m->enabled()) return std::nullopt;
    return footprintOf(m->name, o->transform());
}

std::vector<Footprint> SolidMap::solids() const {
    // A copy, because the fixed list is shared and must not gain the placed objects.
    std::vector<Footprint> all = *fixed_;
    for (const Ref<SceneObject>& ref : placed_)
        if (const std::optional<Footprint> f = placedNow(ref)) all.push_back(*f);
    return all;
}

std::optional<float> SolidMap::roofUnder(const Footprint& body) const {
    std::optional<float> highest;
    // Any overlap counts as being over a solid, and among several the highest top wins.
    for (const Footprint& s : solids())
        if (body.separation(s) != Vector2{} && (!highest || s.top > *highest)) highest = s.top;
    return highest;
}

// Tries the whole step on the ground plane, pushes the box out of what it would overlap, and
// returns the velocity that leads to the corrected place. Solids topping out at or below `above`
// are ignored, and the vertical speed passes through unchanged.
Vector3 SolidMap::clear(const Footprint& body, Vector3 velocity, float step, float above) const {
    if (step <= 0) return velocity;
    Footprint moved = body;
    moved.center += Vector2{velocity.x, velocity.z} * step;
    // Only the solids near enough to be met this step.
    const float near = body.half.length() + Vector2{velocity.x, velocity.z}.length() * step;
    std::vector<Footprint> met;
    const auto consider = [&](const Footprint& s) {
        if (s.top > above && (s.center - moved.center).length() < near + s.half.length()) met.push_back(s);
    };
    for (const Footprint& s : *fixed_) consider(s);
    for (const Ref<SceneObject>& ref : placed_)
        if (const std::optional<Footprint> f = placedNow(ref)) consider(*f);
    if (met.empty()) return velocity;
    // A body in a corner between two houses is pushed out of each in turn.
    bool pushed = false;
    // A push out of one solid can lead into another, so the list is gone through again, up to
    // three times, ending early once a pass moves nothing.
    for (int pass = 0; pass < 3; ++pass) {
        bool any = false;
        for (const Footprint& s : met) {
            const Vector2 out = moved.separation(s);
            if (out == Vector2{}) continue;
            moved.center += out;
            any = pushed = true;
        }
        if (!any) break;
    }
    // The input goes back untouched, not recomputed, so rounding cannot make it differ:
    // DrivingController takes any difference for a wall.
    if (!pushed) return velocity;
    // At speed 10 and step 0.02 the body would move 0.2; pushed back by 0.051 it moves 0.149, a
    // speed of 7.45. Movement along the wall is kept, which makes the body slide.
    const Vector2 v = (moved.center - body.center) * (1 / step);
    return {v.x, velocity.y, v.y};
}

}  // namespace yt
