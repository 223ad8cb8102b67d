#include "render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/RouteGuide.h"
#include "platform/kits/SceneTown.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/ChaseRig.h"
#include "platform/ui/Emitter.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Look.h"
#include "platform/ui/Model.h"
#include "platform/ui/Preview.h"
#include "platform/ui/Shot.h"
#include "render/ChaseCamera.h"
#include "render/CutSceneCamera.h"
#include "render/SceneMath.h"
#include "render/Shaders.h"

namespace yt::render {

namespace {
constexpr float kCellSize = 48;
constexpr float kShadowHeight = 0.07f;
constexpr float kGroundAhead = 20;  // metres from what the camera looks at to the ground's middle
constexpr float kShadowSpread = 0.08f;  // how much wider a blob shadow each way, a metre up
constexpr float kArrowOverRoof = 1.3f;  // the bottom of a route arrow, bobbing, clear of a roof
constexpr float kArrowWhole = 18, kArrowGone = 8;  // metres from the camera: a route arrow whole, and gone
constexpr float kShadowStraightUnder = 3;  // metres: what is lower casts its shadow straight down
constexpr float kOverRoof = 1.5f;  // how far above a vehicle's roof a cut-scene shot may look from
const glm::vec3 kWarm(1.0f, 0.62f, 0.19f);  // #FFCF7A, linear
// Soft wall colours of the town's houses.
constexpr Color kWalls[5] = {{0.91f, 0.86f, 0.76f, 1}, {0.75f, 0.83f, 0.9f, 1}, {0.73f, 0.8f, 0.69f, 1},
                             {0.9f, 0.77f, 0.75f, 1},  {0.92f, 0.85f, 0.63f, 1}};

glm::vec4 linear(Color c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f), c.a}; }

glm::mat4 placement(const Transform& t) {
    const Quaternion q = t.rotation();
    const glm::mat4 r = glm::mat4_cast(quat(q));
    return glm::scale(glm::translate(glm::mat4(1), vec(t.position())) * r, vec(t.lossyScale()));
}

// The ground a model placed by `m` stands on, as a box the camera keeps out of.
Obstacle obstacleOf(const glm::mat4& m, const Bounds& b) {
    const glm::vec3 centre(m * glm::vec4(b.center().x, 0, b.center().z, 1));
    const glm::vec2 x(m[0].x, m[0].z), z(m[2].x, m[2].z);
    const float sx = glm::length(x), sz = glm::length(z);
    return {{centre.x, centre.z}, sx > 0 ? x / sx : glm::vec2(1, 0),
            {(b.max.x - b.min.x) * 0.5f * sx, (b.max.z - b.min.z) * 0.5f * sz}, m[3].y + b.max.y * glm::length(glm::vec3(m[1]))};
}

glm::mat4 yawed(glm::vec3 at, float yawDegrees, float scale) {
    return glm::scale(glm::rotate(glm::translate(glm::mat4(1), at), glm::radians(yawDegrees), glm::vec3(0, 1, 0)),
                      glm::vec3(scale));
}

// Calls `fn` for every object of the loaded scenes, survivors first; with
// `activeOnly`, an inactive object's branch is skipped whole.
template <class F>
void visit(const SceneObject& o, bool activeOnly, F& fn) {
    if (activeOnly && !o.activeSelf()) return;
    fn(o);
    for (const auto& child : o.children()) visit(*child, activeOnly, fn);
}
template <class F>
void forEachObject(Engine& engine, bool activeOnly, F&& fn) {
    for (const auto& root : engine.scenes().persistentScene().roots()) visit(*root, activeOnly, fn);
    if (const Scene* s = engine.scenes().activeScene())
        for (const auto& root : s->roots()) visit(*root, activeOnly, fn);
}

int depthOf(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}

void roadQuad(MeshData& m, glm::vec2 a, glm::vec2 dir, float from, float to, float length, float y, Rgb c) {
    const glm::vec2 side(dir.y, -dir.x);
    const glm::vec2 p[4] = {a + side * from, a + side * from + dir * length, a + side * to + dir * length, a + side * to};
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (glm::vec2 q : p) m.vertices.push_back({{q.x, y, q.y}, {0, 1, 0}, {c.r, c.g, c.b, 255}, {0, 0, 0, 0}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}
// Where along the line `from + dir * t` (t from 0 to `length`) it lies on the
// surface of `other` (its round ends too): one stretch, the surface being
// convex; empty (first > second) when it misses.
std::pair<float, float> stretchOn(glm::vec2 from, glm::vec2 dir, float length, const RoadSegment& other) {
    const float radius = other.width / 2;
    float lo = length, hi = 0;
    const auto take = [&](float a, float b) {
        a = std::max(a, 0.0f), b = std::min(b, length);
        if (a < b) lo = std::min(lo, a), hi = std::max(hi, b);
    };
    // The two round ends.
    for (glm::vec2 c : {other.start, other.end()}) {
        const glm::vec2 d = from - c;
        const float b = glm::dot(d, dir), disc = b * b - (glm::dot(d, d) - radius * radius);
        if (disc > 0) take(-b - std::sqrt(disc), -b + std::sqrt(disc));
    }
    // The rectangle between them, clipped in the other road's frame.
    const glm::vec2 side(other.direction.y, -other.direction.x);
    float a = -1e9f, b = 1e9f;
    for (const auto& [axis, min, max] : {std::tuple{other.direction, 0.0f, other.length}, std::tuple{side, -radius, radius}}) {
        const float p = glm::dot(from - other.start, axis), v = glm::dot(dir, axis);
        if (std::abs(v) < 1e-6f) {
            if (p <= min || p >= max) return {lo, hi};
            continue;
        }
        const float t0 = (min - p) / v, t1 = (max - p) / v;
        a = std::max(a, std::min(t0, t1)), b = std::min(b, std::max(t0, t1));
    }
    take(a, b);
    return {lo, hi};
}

// A road's snowy edge strip from `inner` to `outer` off its middle, left out
// where it would lie on another road's surface: a crossing or a turn shows
// the other road, not a white band over it.
void edgeStrip(MeshData& m, const RoadSegment& r, float inner, float outer, const std::vector<RoadSegment>& roads, Rgb c) {
    const glm::vec2 side(r.direction.y, -r.direction.x);
    std::vector<std::pair<float, float>> cuts;
    for (const RoadSegment& other : roads) {
        if (&other == &r) continue;
        for (const float off : {inner, outer}) {
            const auto cut = stretchOn(r.start + side * off, r.direction, r.length, other);
            if (cut.first < cut.second) cuts.push_back(cut);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    float at = 0;
    for (const auto& [from, to] : cuts) {
        if (from > at) roadQuad(m, r.start + r.direction * at, r.direction, inner, outer, from - at, 0.05f, c);
        at = std::max(at, to);
    }
    if (at < r.length) roadQuad(m, r.start + r.direction * at, r.direction, inner, outer, r.length - at, 0.05f, c);
}
}  // namespace

const TownPlan FrameBuilder::kNoTown;

FrameBuilder::FrameBuilder(ModelLibrary& models)
    : models_(models),
      box_(models.find("@box")),
      cylinder_(models.find("@cylinder")),
      disc_(models.find("@disc")),
      ground_(models.find("@ground")),
      roads_(models.find("@roads/0")),
      house_(models.find("house")),
      tree_(models.find("tree")),
      arrow_(models.find("arrow")),
      effects_(models) {
    staticItems_.reserve(8192);
    candidates_.reserve(1024);
}

void FrameBuilder::updateTown(Engine& engine) {
    // The scene's one plan (the one its controllers meet), built into meshes
    // again only when a scene load has made a new one.
    const std::shared_ptr<const TownPlan>& plan = SceneTown::of(engine).shared();
    if (plan == town_) return;
    // The scene's own houses (the delivery points): the solid objects the
    // vehicles meet, which stand where they are put.
    sceneHouses_.clear();
    for (const Ref<SceneObject>& ref : SceneTown::of(engine).placedSolids())
        if (const SceneObject* o = ref.get(); o && o->getComponent<Model>())
            if (const int mesh = models_.find(o->getComponent<Model>()->name); mesh >= 0)
                sceneHouses_.push_back(obstacleOf(placement(o->transform()), models_.entry(mesh).bounds));
    buildTown(plan);
}

void FrameBuilder::buildTown(std::shared_ptr<const TownPlan> town) {
    town_ = std::move(town);
    // The road surfaces, their snowy edges, and round ends that join the
    // turns; in pieces by the cell of each road's middle, so that only the
    // pieces in view are drawn (a scene of many levels has roads all over).
    const auto cellOf = [](glm::vec3 p) {
        return (static_cast<std::int64_t>(std::floor(p.x / kCellSize)) << 32) ^
               (static_cast<std::int64_t>(std::floor(p.z / kCellSize)) & 0xFFFFFFFF);
    };
    std::vector<std::pair<std::int64_t, const RoadSegment*>> byCell;
    for (const RoadSegment& r : town_->roads()) {
        const glm::vec2 middle = r.start + r.direction * (r.length / 2);
        byCell.emplace_back(cellOf({middle.x, 0, middle.y}), &r);
    }
    std::stable_sort(byCell.begin(), byCell.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t cellCount = 0;
    for (std::size_t i = 0; i < byCell.size(); ++i) cellCount += i == 0 || byCell[i].first != byCell[i - 1].first;
    std::vector<MeshData> pieces(ModelLibrary::kRoadPieces);
    const Rgb road{0x5A, 0x61, 0x72}, edge{0xD7, 0xE0, 0xEE};
    std::size_t cellIndex = 0;
    for (std::size_t i = 0; i < byCell.size(); ++i) {
        if (i > 0 && byCell[i].first != byCell[i - 1].first) ++cellIndex;
        // More cells than pieces: neighbouring cells share one.
        MeshData& surfaces = pieces[cellIndex * static_cast<std::size_t>(ModelLibrary::kRoadPieces) / std::max<std::size_t>(cellCount, 1)];
        const RoadSegment& r = *byCell[i].second;
        const float h = r.width / 2;
        roadQuad(surfaces, r.start, r.direction, -h, h, r.length, 0.04f, road);
        edgeStrip(surfaces, r, -h - 0.5f, -h + 0.3f, town_->roads(), edge);
        edgeStrip(surfaces, r, h - 0.3f, h + 0.5f, town_->roads(), edge);
        for (glm::vec2 end : {r.start, r.end()}) {
            MeshData cap = shapes::disc(h, 16);
            for (Vertex& v : cap.vertices) {
                v.color[0] = road.r, v.color[1] = road.g, v.color[2] = road.b, v.color[3] = 255;
                v.position[1] = 0.035f;
            }
            surfaces.append(cap, {end.x, 0, end.y});
        }
    }
    roadPieces_.clear();
    for (int i = 0; i < ModelLibrary::kRoadPieces; ++i) {
        const int mesh = roads_ + i;
        if (!pieces[static_cast<std::size_t>(i)].indices.empty() || !models_.entry(mesh).mesh.indices.empty())
            models_.replace(mesh, std::move(pieces[static_cast<std::size_t>(i)]));
        const ModelLibrary::Entry& e = models_.entry(mesh);
        if (!e.mesh.indices.empty()) roadPieces_.push_back({mesh, e.bounds.center(), e.bounds.radius()});
    }

    // Props by cell of the ground, so whole cells are culled at once.
    struct Placed {
        std::int64_t cell;
        StaticItem item;
        bool light;
        Light l;
    };
    std::vector<Placed> placed;
    const int lamp = models_.find("street_lamp"), snowman = models_.find("snowman");
    for (const Placement& p : town_->placements()) {
        int mesh = -1;
        glm::vec4 tint(1);
        switch (p.prop) {
        case Prop::House: mesh = house_, tint = linear(kWalls[p.variant % 5]); break;
        case Prop::Tree: mesh = tree_; break;
        case Prop::Lamp: mesh = lamp; break;
        case Prop::Snowman: mesh = snowman; break;
        case Prop::Fence: mesh = models_.find("fence"); break;
        }
        if (mesh < 0) continue;
        const glm::mat4 m = yawed(p.position, p.yaw, p.scale);
        const std::int64_t cell = cellOf(p.position);
        placed.push_back({cell, {Pass::Opaque, mesh, {m, tint}}, false, {}});
        if (p.prop != Prop::House) {
            const Bounds& b = models_.entry(mesh).bounds;
            const float r = std::max(b.max.x - b.min.x, b.max.z - b.min.z) * 0.5f * p.scale;
            const glm::mat4 s = glm::scale(glm::translate(glm::mat4(1), {p.position.x, kShadowHeight, p.position.z}),
                                           glm::vec3(r * 1.1f, 1, r * 1.1f));
            placed.push_back({cell, {Pass::Shadow, disc_, {s, glm::vec4(1)}}, false, {}});
        }
        for (const glm::vec4& l : models_.entry(mesh).lights)
            placed.push_back({cell, {}, true, {glm::vec3(m * glm::vec4(glm::vec3(l), 1)), 7 + 3 * l.w, kWarm * (0.3f + 0.25f * l.w)}});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.cell < b.cell; });
    staticItems_.clear();
    staticLights_.clear();
    cells_.clear();
    for (std::size_t i = 0; i < placed.size();) {
        std::size_t j = i;
        Cell cell{{0, 0, 0}, kCellSize * 0.75f + 8, static_cast<std::uint32_t>(staticItems_.size()), 0,
                  static_cast<std::uint32_t>(staticLights_.size()), 0};
        const glm::vec3 anyPoint = placed[i].light ? placed[i].l.position : glm::vec3(placed[i].item.instance.model[3]);
        cell.center = {(std::floor(anyPoint.x / kCellSize) + 0.5f) * kCellSize, 4,
                       (std::floor(anyPoint.z / kCellSize) + 0.5f) * kCellSize};
        for (; j < placed.size() && placed[j].cell == placed[i].cell; ++j) {
            if (placed[j].light) {
                staticLights_.push_back(placed[j].l);
                ++cell.lightCount;
            } else {
                staticItems_.push_back(placed[j].item);
                ++cell.itemCount;
            }
        }
        cells_.push_back(cell);
        i = j;
    }
}

void FrameBuilder::addLights(int mesh, const glm::mat4& model) {
    for (const glm::vec4& l : models_.entry(mesh).lights)
        candidates_.push_back({glm::vec3(model * glm::vec4(glm::vec3(l), 1)), 7 + 3 * l.w, kWarm * (0.3f + 0.25f * l.w)});
}

void FrameBuilder::addShadow(Frame& frame, int mesh, const glm::mat4& model, bool followed) {
    // A blob on the ground under the object, as wide and long as it; the
    // higher it is, the larger, softer and paler.
    const Bounds& b = models_.entry(mesh).bounds;
    glm::vec3 centre = glm::vec3(model * glm::vec4(b.center().x, 0, b.center().z, 1));
    const float height = std::max(centre.y, 0.0f);
    // Its soft edge widens with the height alike all round, so high up the
    // blob is rounder as well as larger.
    const glm::vec3 x = glm::vec3(model * glm::vec4(1, 0, 0, 0)), z = glm::vec3(model * glm::vec4(0, 0, 1, 0));
    const float lx = glm::length(x), lz = glm::length(z);
    const glm::vec3 across = x * ((b.max.x - b.min.x) * 0.55f + (lx > 0 ? height * kShadowSpread / lx : 0));
    const glm::vec3 along = z * ((b.max.z - b.min.z) * 0.55f + (lz > 0 ? height * kShadowSpread / lz : 0));
    // What the camera chases casts its shadow away from the camera, as if lit
    // from behind it at 45 degrees: as far ahead as it is high, so the chase
    // camera sees it at any height (straight under a flyer is out of the picture).
    if (followed && height > kShadowStraightUnder) {
        glm::vec3 look = frame.camera.target - frame.camera.eye;
        look.y = 0;
        if (glm::length(look) > 1e-3f) centre += glm::normalize(look) * (height - kShadowStraightUnder);
    }
    glm::mat4 s(1);
    s[0] = glm::vec4(across.x, 0, across.z, 0);
    s[1] = glm::vec4(0, 1, 0, 0);
    s[2] = glm::vec4(along.x, 0, along.z, 0);
    s[3] = glm::vec4(centre.x, kShadowHeight + 0.01f, centre.z, 1);
    const float fade = std::clamp(1 - height / 200, 0.75f, 1.0f);
    frame.list.add(Pass::Shadow, disc_, s, glm::vec4(1, 1, 1, fade));
}

float FrameBuilder::paceOf(const SceneObject& o, const Model* model) {
    if (const PhysicsBody* body = o.getComponent<PhysicsBody>()) return std::hypot(body->velocity.x, body->velocity.z);
    return model ? std::max(0.0f, model->gait) : 0.0f;
}

void FrameBuilder::addParts(const SceneObject& o, const Model* model, int mesh, const glm::mat4& m, glm::vec4 tint,
                            Frame& frame, double time) {
    // Legs and arms swing in step with how fast the object goes: a stride
    // further each `stride` metres, wider the faster, still when it stands.
    const std::vector<ModelLibrary::Part>& parts = models_.entry(mesh).parts;
    if (parts.empty()) return;
    const float speed = paceOf(o, model);
    const double strides = std::fmod(static_cast<double>(speed) * time, 36000.0);
    for (const ModelLibrary::Part& p : parts) {
        const float pace = std::clamp(speed / (p.stride * 1.2f), 0.0f, 1.0f);
        const auto cycle = static_cast<float>(std::fmod(strides / static_cast<double>(p.stride) + static_cast<double>(p.phase), 1.0));
        const float angle = p.degrees * pace * std::sin(cycle * 6.2831853f);
        const glm::mat4 turned = glm::translate(glm::rotate(glm::translate(m, p.pivot), glm::radians(angle), glm::vec3(1, 0, 0)), -p.pivot);
        frame.list.add(Pass::Opaque, p.mesh, turned, tint);
    }
}

void FrameBuilder::addObject(const SceneObject& o, Frame& frame, double time) {
    const Model* model = o.getComponent<Model>();
    const Look* look = o.getComponent<Look>();
    if (model && !model->isActiveAndEnabled()) model = nullptr;
    if (model && model->name.empty()) return;  // drawn by another object, or not at all
    if (model && Preview::holds(o)) return;
    if (look && (!look->isActiveAndEnabled() || look->shape == LookShape::Road)) look = nullptr;
    if (!model && !look) return;
    glm::mat4 m = placement(o.transform());
    int mesh = -1;
    glm::vec4 tint(1);
    bool shadow = true;
    if (model) {
        mesh = models_.find(model->name);
        if (mesh < 0 && std::find(missing_.begin(), missing_.end(), model->name) == missing_.end()) {
            missing_.push_back(model->name);
            std::fprintf(stderr, "yuletide: no model '%s' in content/models; drawing a plain shape\n", model->name.c_str());
        }
        tint = linear(model->tint);
        if (model->spin != 0)
            m = glm::rotate(m, glm::radians(static_cast<float>(std::fmod(time * static_cast<double>(model->spin), 360.0))), glm::vec3(0, 1, 0));
    }
    if (mesh < 0 && look) {
        tint = linear(look->color);
        switch (look->shape) {
        case LookShape::Box: {
            const float h = std::clamp(std::min(look->size.x, look->size.y) * 0.5f, 0.3f, 2.0f);
            mesh = box_, m = glm::scale(m, {look->size.x, h, look->size.y});
            break;
        }
        case LookShape::Circle: mesh = cylinder_, m = glm::scale(m, {look->size.x, look->size.x * 0.8f, look->size.x}); break;
        case LookShape::House: mesh = house_; break;
        case LookShape::Arrow: {
            // Standing over the route, pointing at its goal, and over the
            // roof of what the player moves as it passes under.
            mesh = arrow_, shadow = false;
            glm::vec3 at = vec(o.transform().position());
            at.y = std::max(at.y, followedTop_ + kArrowOverRoof);
            glm::vec3 d(0, 0, 1);
            if (const SceneObject* goal = look->pointsAt.get()) d = vec(goal->transform().position()) - at;
            d.y = 0;
            const float yaw = glm::length(d) > 1e-3f ? glm::degrees(std::atan2(d.x, d.z)) : 0;
            // Close to the camera it would fill the view as the player passes
            // under it: it shrinks away instead, being no guide by then.
            const glm::vec2 off(at.x - frame.camera.eye.x, at.z - frame.camera.eye.z);
            const float near = std::clamp((glm::length(off) - kArrowGone) / (kArrowWhole - kArrowGone), 0.0f, 1.0f);
            if (near <= 0) return;
            m = yawed(at + glm::vec3(0, 0.4f * std::sin(static_cast<float>(time) * 2.5f), 0), yaw, near * look->size.y / 2.5f);
            tint = glm::vec4(1);
            break;
        }
        case LookShape::Road: return;
        }
    }
    if (mesh < 0) return;
    const Bounds& b = models_.entry(mesh).bounds;
    const glm::vec3 centre = glm::vec3(m * glm::vec4(b.center(), 1));
    const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    if (!frame.camera.seesSphere(centre, b.radius() * scale + 6)) return;
    // A see-through model (a ghost) is blended over the world unlit, and
    // casts no shadow and no light.
    if (model && model->tint.a < 1) {
        frame.list.add(Pass::Particle, mesh, m, tint);
        return;
    }
    frame.list.add(Pass::Opaque, mesh, m, tint);
    addParts(o, model, mesh, m, tint, frame, time);
    addLights(mesh, m);
    if (shadow && b.radius() * scale > 0.3f) addShadow(frame, mesh, m, &o == chased_);
}

bool FrameBuilder::findFollowed(Engine& engine, Frame& frame) {
    // The first active target of the first follow camera, as the flat view
    // and the minimap follow it; a camera that is switched off (the game
    // flies without it) still names what the player moves, but its place
    // says nothing.
    const FollowCamera* camera = nullptr;
    const SceneObject* target = nullptr;
    for (const bool live : {true, false}) {
        forEachObject(engine, live, [&](const SceneObject& o) {
            if (target) return;
            const FollowCamera* c = o.getComponent<FollowCamera>();
            if (!c || (live && !c->isActiveAndEnabled())) return;
            for (const Ref<SceneObject>& t : c->targets)
                if (const SceneObject* s = t.get(); s && s->activeInHierarchy()) {
                    camera = c;
                    target = s;
                    return;
                }
        });
        if (target) break;
    }
    if (!target) return false;
    followed_ = target;
    followedTop_ = 0;
    ChaseTarget chase;
    chase.position = vec(target->transform().position());
    chase.forward = vec(target->transform().forward());
    if (camera->isActiveAndEnabled()) chase.followCamera = vec(camera->object().transform().position());
    if (const PhysicsBody* body = target->getComponent<PhysicsBody>()) chase.speed = std::hypot(body->velocity.x, body->velocity.z);
    int mesh = -1;
    if (const Model* m = target->getComponent<Model>()) mesh = models_.find(m->name);
    if (mesh >= 0) {
        const Bounds& b = models_.entry(mesh).bounds;
        chase.rear = std::max(0.0f, -b.min.z);
        followedTop_ = b.max.y;
    }
    chase.rig = ChaseRig::of(*target);
    const float aspect = frame.camera.aspect;
    // The town's houses round what is followed, that the camera must not
    // look through, and its trees, that it must not sit inside; not a tree
    // that what is followed stands in (nothing stops a sledge going through
    // one), which would only jolt the camera in and out again.
    obstacles_.clear();
    trees_.clear();
    const glm::vec2 ground(chase.position.x, chase.position.z);
    for (const Cell& c : cells_) {
        if (glm::length(glm::vec2(c.center.x - chase.position.x, c.center.z - chase.position.z)) > kCellSize + 20) continue;
        for (std::uint32_t i = 0; i < c.itemCount; ++i) {
            const StaticItem& s = staticItems_[c.firstItem + i];
            if (s.pass != Pass::Opaque) continue;
            if (s.mesh == house_) {
                obstacles_.push_back(obstacleOf(s.instance.model, models_.entry(house_).bounds));
            } else if (s.mesh == tree_) {
                const Obstacle o = obstacleOf(s.instance.model, models_.entry(tree_).bounds);
                if (!o.holds(ground)) trees_.push_back(o);
            }
        }
    }
    obstacles_.insert(obstacles_.end(), sceneHouses_.begin(), sceneHouses_.end());
    // The cut-scenes' shots keep to the houses alone.
    const std::size_t houses = obstacles_.size();
    obstacles_.insert(obstacles_.end(), trees_.begin(), trees_.end());
    frame.camera = ChaseCamera::view(chase, aspect, obstacles_);
    obstacles_.resize(houses);
    return true;
}

bool FrameBuilder::findShot(Engine& engine, Frame& frame, double time) {
    // The first cut-scene that is on and says how it is seen.
    const Shot* shot = nullptr;
    forEachObject(engine, true, [&](const SceneObject& o) {
        if (shot) return;
        if (const Shot* s = o.getComponent<Shot>(); s && s->isActiveAndEnabled()) shot = s;
    });
    if (!shot) return false;
    const bool ownSubject = shot->kind == ShotKind::Walker || shot->kind == ShotKind::From;
    const SceneObject* subject = ownSubject && shot->subject.get() ? shot->subject.get() : followed_;
    if (!subject) return false;
    ShotScene scene;
    scene.kind = shot->kind;
    scene.age = time - shot->since();
    scene.subject = vec(subject->transform().position());
    scene.forward = vec(subject->transform().forward());
    if (const SceneObject* t = shot->towards.get()) scene.towards = vec(t->transform().position()), scene.hasTowards = true;
    if (shot->kind == ShotKind::Route) {
        // The route the nearest route marker leads along (the level's own),
        // from where the player starts.
        scene.route.push_back(scene.subject);
        const RouteGuide* nearest = nullptr;
        float best = 90;
        forEachObject(engine, false, [&](const SceneObject& o) {
            const RouteGuide* g = o.getComponent<RouteGuide>();
            if (!g) return;
            const float d = glm::length(vec(o.transform().position()) - scene.subject);
            if (d < best) best = d, nearest = g;
        });
        if (nearest)
            for (const Ref<SceneObject>& goal : nearest->goals)
                if (const SceneObject* g = goal.get()) scene.route.push_back(vec(g->transform().position()));
    }
    const std::size_t town = obstacles_.size();
    obstacles_.insert(obstacles_.end(), sceneHouses_.begin(), sceneHouses_.end());
    // A route shot looks from along the whole route, far from what is
    // followed: the houses round each of its points are in its way too.
    if (shot->kind == ShotKind::Route)
        for (const Cell& c : cells_) {
            const bool near = std::any_of(scene.route.begin(), scene.route.end(), [&](const glm::vec3& p) {
                return glm::length(glm::vec2(c.center.x - p.x, c.center.z - p.z)) < kCellSize + 40;
            });
            if (!near) continue;
            for (std::uint32_t i = 0; i < c.itemCount; ++i)
                if (const StaticItem& item = staticItems_[c.firstItem + i]; item.pass == Pass::Opaque && item.mesh == house_)
                    obstacles_.push_back(obstacleOf(item.instance.model, models_.entry(house_).bounds));
        }
    // Santa walks away from the vehicle he left, so a shot over his shoulder
    // looks from beside it: it keeps out of a vehicle standing on the ground
    // and clear above its roof (a truck's is higher than his head).
    if (shot->kind == ShotKind::Walker && followed_ && followed_->transform().position().y < TownPlan::kAboveGround)
        if (const Model* m = followed_->getComponent<Model>())
            if (const int mesh = models_.find(m->name); mesh >= 0) {
                Obstacle vehicle = obstacleOf(placement(followed_->transform()), models_.entry(mesh).bounds);
                vehicle.height += kOverRoof;
                obstacles_.push_back(vehicle);
            }
    frame.camera = CutSceneCamera::view(scene, frame.camera.aspect, obstacles_);
    obstacles_.resize(town);
    return true;
}

void FrameBuilder::buildPreview(const SceneObject& preview, float aspect, double time, Frame& frame) {
    frame.list.clear();
    frame.lights.clear();
    frame.camera = CameraView{};
    frame.camera.aspect = aspect;
    const Preview* look = preview.getComponent<Preview>();
    if (!look) return;
    // Each model placed under the element by the local placements between,
    // and the box round them all, unturned.
    struct Shown {
        const SceneObject* object;
        const Model* model;
        int mesh;
        glm::mat4 placed;
    };
    std::vector<Shown> shown;
    glm::vec3 lo(1e30f), hi(-1e30f);
    const auto localOf = [](const Transform& t) {
        return glm::scale(glm::translate(glm::mat4(1), vec(t.localPosition())) * glm::mat4_cast(quat(t.localRotation())),
                          vec(t.localScale()));
    };
    const std::function<void(const SceneObject&, const glm::mat4&)> gather = [&](const SceneObject& o, const glm::mat4& m) {
        if (!o.activeSelf()) return;
        const glm::mat4 placed = m * localOf(o.transform());
        if (const Model* model = o.getComponent<Model>(); model && model->isActiveAndEnabled() && !model->name.empty())
            if (const int mesh = models_.find(model->name); mesh >= 0) {
                shown.push_back({&o, model, mesh, placed});
                const Bounds& b = models_.entry(mesh).bounds;
                for (int i = 0; i < 8; ++i) {
                    const glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
                    const glm::vec3 p(placed * glm::vec4(corner, 1));
                    lo = glm::min(lo, p), hi = glm::max(hi, p);
                }
            }
        for (const auto& child : o.children()) gather(*child, placed);
    };
    for (const auto& child : preview.children()) gather(*child, glm::mat4(1));
    if (shown.empty()) return;
    // Turned about the middle of what it shows, so it spins in place.
    const glm::vec3 middle = (lo + hi) * 0.5f;
    const glm::mat4 turn = glm::translate(glm::mat4(1), middle) * glm::mat4_cast(quat(preview.transform().localRotation())) *
                           glm::translate(glm::mat4(1), -middle);
    // Far enough off that it fits the rectangle however it is turned: as
    // wide as the ground it sweeps, as high as it stands and that ground
    // seen from above.
    const float sweep = std::max(glm::length(glm::vec2(hi.x - lo.x, hi.z - lo.z)) * 0.5f, 0.1f);
    const float height = hi.y - lo.y, radius = glm::length(hi - lo) * 0.5f;
    CameraView& cam = frame.camera;
    cam.fovY = 30;
    const float pitch = glm::radians(look->pitch), yaw = glm::radians(look->yaw);
    const float halfY = glm::radians(cam.fovY) / 2, halfX = std::atan(std::tan(halfY) * aspect);
    const float distance = std::max(sweep / std::tan(halfX), (height * std::cos(pitch) / 2 + sweep * std::sin(pitch)) / std::tan(halfY)) +
                           sweep * 0.6f;
    cam.target = middle;
    cam.eye = middle + glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)) * distance;
    cam.nearPlane = std::max(0.05f, distance - radius * 1.5f);
    cam.farPlane = distance + radius * 1.5f;
    cam.update();
    // A warm lamp over the shoulder, as in a shop window, so the faces turned
    // from the moon read too.
    frame.lights.push_back({cam.eye + glm::vec3(0, distance * 0.4f, 0), distance * 2.2f, glm::vec3(1.0f, 0.82f, 0.62f) * 1.7f});
    for (const Shown& s : shown) {
        const glm::mat4 m = turn * s.placed;
        const glm::vec4 tint = linear(s.model->tint);
        frame.list.add(Pass::Opaque, s.mesh, m, tint);
        addParts(*s.object, s.model, s.mesh, m, tint, frame, time);
    }
    frame.list.sort(cam.eye);
}

void FrameBuilder::build(Engine& engine, float aspect, Frame& frame) {
    frame.list.clear();
    frame.lights.clear();
    candidates_.clear();
    frame.camera = CameraView{};
    frame.camera.aspect = aspect;
    followed_ = chased_ = nullptr;
    obstacles_.clear();
    updateTown(engine);  // before the camera, which keeps clear of the houses
    // Nothing followed (the menus): the camera goes slowly round over the town.
    if (!findFollowed(engine, frame)) frame.camera = CutSceneCamera::backdrop(glm::vec3(0), engine.time().realTime(), aspect);
    const double time = engine.time().time();
    chased_ = findShot(engine, frame, time) ? nullptr : followed_;
    const CameraView& cam = frame.camera;

    const glm::vec3 focus = cam.target;
    // The ground's fine middle a way ahead of what is looked at, where the
    // snow is seen (little of the lattice behind the camera shows).
    glm::vec3 ahead = cam.target - cam.eye;
    ahead.y = 0;
    const glm::vec3 middle = glm::length(ahead) > 1e-3f ? focus + glm::normalize(ahead) * kGroundAhead : focus;
    const float cell = 2 * ModelLibrary::kGroundCell;
    frame.list.add(Pass::Opaque, ground_,
                   glm::translate(glm::mat4(1), {std::floor(middle.x / cell) * cell, 0, std::floor(middle.z / cell) * cell}),
                   glm::vec4(1));
    for (const RoadPiece& r : roadPieces_)
        if (glm::length(r.center - cam.eye) <= cam.farPlane + r.radius && cam.seesSphere(r.center, r.radius))
            frame.list.add(Pass::Opaque, r.mesh, glm::mat4(1), glm::vec4(1));
    for (const Cell& c : cells_) {
        if (glm::length(c.center - cam.eye) > cam.farPlane + c.radius || !cam.seesSphere(c.center, c.radius)) continue;
        for (std::uint32_t i = 0; i < c.itemCount; ++i) {
            const StaticItem& s = staticItems_[c.firstItem + i];
            frame.list.add(s.pass, s.mesh, s.instance.model, s.instance.tint);
        }
        for (std::uint32_t i = 0; i < c.lightCount; ++i) candidates_.push_back(staticLights_[c.firstLight + i]);
    }
    // The light and colour of the Environment deepest in the hierarchy (a
    // level's own over its scene's), the later of two as deep.
    const Environment* environment = nullptr;
    int environmentDepth = -1;
    forEachObject(engine, true, [&](const SceneObject& o) {
        addObject(o, frame, time);
        for (const auto& c : o.components()) {
            if (const auto* e = dynamic_cast<const Emitter*>(c.get()); e && e->isActiveAndEnabled()) {
                // The goal's beacon shows the way in play; a cut-scene tells the story without it.
                if (e->kind == EmitterKind::Beacon && !chased_) continue;
                effects_.addEmitter(*e, o, followed_, cam, {time, engine.time().realTime()}, frame.list);
            } else if (const auto* env = dynamic_cast<const Environment*>(c.get()); env && env->enabled()) {
                if (const int depth = depthOf(o); depth >= environmentDepth) environment = env, environmentDepth = depth;
            }
        }
    });
    frame.atmosphere = environment ? environment->atmosphere() : Atmosphere{};
    effects_.addSnow(cam, engine.time().realTime(), frame.atmosphere.snowfall, frame.list);

    // Glows round the lights the camera sees; the nearest lights light the world.
    for (const Light& l : candidates_) {
        const float d = glm::length(l.position - cam.eye);
        if (d > 170 || !cam.seesSphere(l.position, 2)) continue;
        glm::vec3 toEye = glm::normalize(cam.eye - l.position);
        // The disc's up axis turned to the eye.
        const glm::vec3 side = glm::normalize(std::abs(toEye.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::cross(toEye, {0, 1, 0}));
        const glm::vec3 other = glm::cross(side, toEye);
        const float r = 1.6f + d * 0.01f;
        glm::mat4 g(1);
        g[0] = glm::vec4(side * r, 0);
        g[1] = glm::vec4(toEye, 0);
        g[2] = glm::vec4(other * r, 0);
        g[3] = glm::vec4(l.position - toEye * 0.6f, 1);
        frame.list.add(Pass::Glow, disc_, g, glm::vec4(1, 1, 1, std::min(1.0f, l.color.r * 1.8f)));
    }
    const auto nearer = [&](const Light& a, const Light& b) {
        return glm::length(a.position - focus) < glm::length(b.position - focus);
    };
    const std::size_t n = std::min<std::size_t>(candidates_.size(), shaders::kMaxLights);
    std::partial_sort(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(n), candidates_.end(), nearer);
    frame.lights.assign(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(n));
    frame.list.sort(cam.eye);
}

}  // namespace yt::render
