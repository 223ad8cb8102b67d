#include "app/desktop/WorldView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/InterfaceView.h"
#include "game/level/GameManager.h"
#include "platform/core/Engine.h"
#include "menus/PlayerSettings.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/kits/AIRacer.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/MiniMap.h"
#include "platform/kits/RoadMap.h"
#include "platform/ui/Look.h"
#include "platform/ui/Model.h"

namespace yt {

namespace {
constexpr Color kSnow{0.91f, 0.94f, 0.97f, 1};
constexpr Color kGrid{0.82f, 0.87f, 0.93f, 1};
// The minimap: snow, the houses as dark blocks (what stops a vehicle), the goal in gold.
constexpr Color kMapSnow{0.78f, 0.86f, 0.92f, 0.95f};
constexpr Color kMapHouse{0.36f, 0.33f, 0.38f, 1};
constexpr Color kMapGoal{0.91f, 0.7f, 0.23f, 1};
constexpr float kCaptionText = 22;  // pixels at 720p
constexpr float kOnFootAcross = 60;  // world units across the map while Santa walks to the vehicle

// Every object with a Look in the loaded scenes that is on screen.
std::vector<Look*> looks(Engine& engine) {
    std::vector<Look*> out = engine.findObjectsOfType<Look>();
    std::erase_if(out, [](const Look* l) { return !l->isActiveAndEnabled(); });
    // Roads first, then by layer, keeping scene order within a layer.
    std::stable_sort(out.begin(), out.end(), [](const Look* a, const Look* b) {
        const int la = a->shape == LookShape::Road ? -1 : a->layer;
        const int lb = b->shape == LookShape::Road ? -1 : b->layer;
        return la < lb;
    });
    return out;
}

Color darker(Color c) { return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a}; }

// The route marker on screen that points at a goal, if any.
const Look* routeMarker(Engine& engine) {
    for (const Look* look : engine.findObjectsOfType<Look>())
        if (look->isActiveAndEnabled() && look->shape == LookShape::Arrow && look->pointsAt) return look;
    return nullptr;
}
}  // namespace

const SceneObject* WorldView::focusObject(Engine& engine) {
    for (const FollowCamera* camera : engine.findObjectsOfType<FollowCamera>())
        for (const Ref<SceneObject>& t : camera->targets)
            if (const SceneObject* o = t.get(); o && o->activeInHierarchy()) return o;
    if (const GameManager* gm = GameManager::instance()) return gm->player.get();
    return nullptr;
}

bool WorldView::focus(Engine& engine, Vector3& at) {
    const SceneObject* o = focusObject(engine);
    if (o) at = o->transform().position();
    return o != nullptr;
}

void WorldView::draw(Painter& painter, Engine& engine) {
    const Vector2 size = painter.size();
    painter.fillRect({0, 0, size.x, size.y}, kSnow);
    Vector3 centre;
    if (!focus(engine, centre)) return;
    const float ppu = std::min(size.x, size.y) / 70.0f;
    const Vector2 mid{size.x / 2, size.y / 2};
    // A grid on the snow, so the ground is seen to move.
    const float step = 10 * ppu;
    const float ox = std::fmod(-centre.x * ppu, step);
    const float oz = std::fmod(centre.z * ppu, step);
    for (float x = mid.x + ox - std::ceil(mid.x / step) * step; x < size.x; x += step)
        painter.fillRect({x, 0, 1, size.y}, kGrid);
    for (float y = mid.y + oz - std::ceil(mid.y / step) * step; y < size.y; y += step)
        painter.fillRect({0, y, size.x, 1}, kGrid);
    drawObjects(painter, engine, centre, mid, ppu, true);
}

const std::vector<Footprint>& WorldView::houses(Engine& engine) {
    // The town stands as its scene was loaded: found again only for another scene.
    const Scene* scene = engine.scenes().activeScene();
    const std::uint64_t root = scene && !scene->roots().empty() ? scene->roots().front()->id().key() : 0;
    if (scene != housesScene_ || root != housesRoot_) {
        housesScene_ = scene;
        housesRoot_ = root;
        houses_ = SolidMap::of(engine).solids();
    }
    return houses_;
}

void WorldView::drawMap(Painter& painter, Engine& engine, const RectF& rect, float unitsAcross) {
    painter.fillRect(rect, kMapSnow);
    Vector3 centre;
    if (!focus(engine, centre) || rect.w <= 0) return;
    SDL_Rect clip{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.w), static_cast<int>(rect.h)};
    SDL_RenderSetClipRect(painter.renderer(), &clip);
    // While Santa walks to the vehicle (the map's target is not what it is
    // centred on), the map comes in closer, so the two show apart.
    const SceneObject* followed = focusObject(engine);
    const MiniMap* map = engine.findFirstObjectOfType<MiniMap>();
    const SceneObject* vehicle = map ? map->target.get() : nullptr;
    if (vehicle && (vehicle == followed || !vehicle->activeInHierarchy())) vehicle = nullptr;
    const float ppu = rect.w / (vehicle ? std::min(unitsAcross, kOnFootAcross) : unitsAcross);
    const Vector2 c = rect.center();
    // Turned with the player, his heading points up; else north does.
    Vector3 heading = followed ? followed->transform().forward() : Vector3{0, 0, 1};
    heading.y = 0;
    if (heading.sqrMagnitude() < 1e-6f) heading = {0, 0, 1};
    heading = heading.normalized();
    const float turn = PlayerSettings::of(engine).get(PlayerSettings::kMapHeadingUp) == 1 ? std::atan2(heading.x, heading.z) : 0;
    const float cosT = std::cos(turn), sinT = std::sin(turn);
    // A world offset (x east, z north) as the map shows it (x right, y up).
    const auto turned = [&](float dx, float dz) { return Vector2{dx * cosT - dz * sinT, dx * sinT + dz * cosT}; };
    const auto toMap = [&](Vector3 p) {
        const Vector2 d = turned(p.x - centre.x, p.z - centre.z);
        return Vector2{c.x + d.x * ppu, c.y - d.y * ppu};
    };
    const Vector2 halfSize{rect.w / 2 / ppu, rect.h / 2 / ppu};
    // The level's streets show before the level is switched on (as the town
    // stands round them): Santa on foot sees where he is going.
    for (const Look* road : engine.findObjectsOfType<Look>(true)) {
        if (road->shape != LookShape::Road || !road->enabled() || road->object().activeInHierarchy()) continue;
        if (const std::optional<Road> r = RoadMap::roadOf(road->object())) {
            const Vector3 at{r->start.x, 0, r->start.y}, along{r->direction.x, 0, r->direction.y};
            const Vector3 side = Vector3{along.z, 0, -along.x} * (r->width / 2);
            painter.fillPolygon({toMap(at - side), toMap(at + side), toMap(at + side + along * r->length),
                                 toMap(at - side + along * r->length)},
                                road->color);
        }
    }
    // The town's blocks: the houses, which are what stop a vehicle.
    const float reach = std::hypot(halfSize.x, halfSize.y);
    for (const Footprint& h : houses(engine)) {
        if (std::hypot(h.center.x - centre.x, h.center.y - centre.z) > reach + h.half.x + h.half.y) continue;
        const Vector2 x = h.axis * h.half.x, z = Vector2{-h.axis.y, h.axis.x} * h.half.y;
        const auto corner = [&](Vector2 p) { return toMap({p.x, 0, p.y}); };
        painter.fillPolygon({corner(h.center - x - z), corner(h.center + x - z), corner(h.center + x + z),
                             corner(h.center - x + z)},
                            kMapHouse);
    }
    drawObjects(painter, engine, centre, c, ppu, false, turn);
    const float size = std::max(7.0f, rect.w * 0.05f);
    const Color ink{0.1f, 0.2f, 0.35f, 0.9f};
    const auto markAt = [&](Vector3 p, float inset) {
        const Vector2 d = turned(p.x - centre.x, p.z - centre.z);
        const MiniMap::Mark mark = MiniMap::markOf(d, halfSize, inset / ppu);
        return std::pair{Vector2{c.x + mark.at.x * ppu, c.y - mark.at.y * ppu}, mark.onEdge};
    };
    // The rivals of a race, each in its own colour, on the edge when beyond.
    for (const AIRacer* rival : engine.findObjectsOfType<AIRacer>()) {
        if (!rival->isActiveAndEnabled()) continue;
        const auto [at, onEdge] = markAt(rival->object().transform().position(), size);
        const Model* model = rival->object().getComponent<Model>();
        painter.fillCircle(at, size * 0.85f, Color::white());
        painter.fillCircle(at, size * (onEdge ? 0.5f : 0.65f), model ? model->tint : Color{0.2f, 0.3f, 0.4f, 1});
    }
    // The vehicle to board, on the edge when it lies beyond.
    if (vehicle) {
        const auto [at, onEdge] = markAt(vehicle->transform().position(), size * 1.2f);
        (void)onEdge;
        const Look* look = vehicle->getComponent<Look>();
        painter.fillCircle(at, size * 1.1f, ink);
        painter.fillRect({at.x - size * 0.45f, at.y - size * 0.7f, size * 0.9f, size * 1.4f},
                         look ? look->color : Color{0.75f, 0.22f, 0.17f, 1});
    }
    // What the player moves, large enough to read, pointing the way it faces.
    if (followed) {
        const Vector2 t = turned(heading.x, heading.z);
        const Vector2 dir{t.x, -t.y}, side{-dir.y, dir.x};
        const auto arrowOf = [&](float s) {
            return std::vector<Vector2>{c + dir * (s * 1.2f), c + side * (s * 0.6f) - dir * (s * 0.7f),
                                        c - side * (s * 0.6f) - dir * (s * 0.7f)};
        };
        const Look* look = followed->getComponent<Look>();
        painter.fillPolygon(arrowOf(size * 1.6f), Color::white());
        painter.fillPolygon(arrowOf(size * 1.25f), look ? look->color : Color{0.9f, 0.3f, 0.24f, 1});
    }
    // The next goal, over the player's arrow so it never hides under it: a
    // gold pin where it is, or held on the edge pointing the way it lies.
    if (const Look* marker = routeMarker(engine)) {
        const Vector3 goal = marker->pointsAt->transform().position();
        const auto [at, onEdge] = markAt(goal, size * 1.3f);
        if (onEdge) {
            const Vector2 d = turned(goal.x - centre.x, goal.z - centre.z);
            const float len = std::max(1e-3f, std::hypot(d.x, d.y));
            const Vector2 dir{d.x / len, -d.y / len}, side{-dir.y, dir.x};
            const std::vector<Vector2> tip{at + dir * (size * 1.5f), at + side * (size * 0.7f) + dir * (size * 0.5f),
                                           at - side * (size * 0.7f) + dir * (size * 0.5f)};
            painter.fillPolygon(tip, kMapGoal);
        }
        painter.fillCircle(at, size * 1.05f, ink);
        painter.fillCircle(at, size * 0.8f, kMapGoal);
        painter.fillCircle(at, size * 0.3f, ink);
    }
    SDL_RenderSetClipRect(painter.renderer(), nullptr);
    painter.outline(rect, Color{0.1f, 0.2f, 0.35f, 1}, 2);
}

void WorldView::drawObjects(Painter& painter, Engine& engine, Vector3 centre, Vector2 mid, float ppu, bool labels,
                            float turn) {
    // Labels grow with a large screen, never below the smallest readable size.
    const float labelScale = std::max(1.0f, InterfaceView::deviceScale(painter.size()));
    const float cosT = std::cos(turn), sinT = std::sin(turn);
    const auto toScreen = [&](Vector3 p) {
        const float dx = p.x - centre.x, dz = p.z - centre.z;
        return Vector2{mid.x + (dx * cosT - dz * sinT) * ppu, mid.y - (dx * sinT + dz * cosT) * ppu};
    };
    for (const Look* look : looks(engine)) {
        const Transform& t = look->object().transform();
        const Vector3 at = t.position();
        Vector3 f = t.forward();
        f.y = 0;
        if (f.sqrMagnitude() < 1e-6f) f = {0, 0, 1};
        f = f.normalized();
        const Vector3 r{f.z, 0, -f.x};  // right of forward, seen from above
        const float across = look->size.x / 2;
        const float along = look->size.y / 2;
        const auto corner = [&](float a, float b) { return toScreen(at + r * a + f * b); };
        switch (look->shape) {
        case LookShape::Road:
            painter.fillPolygon({toScreen(at + r * -across), toScreen(at + r * across),
                                 toScreen(at + r * across + f * look->size.y), toScreen(at + r * -across + f * look->size.y)},
                                look->color);
            break;
        case LookShape::Box:
            painter.fillPolygon({corner(-across, -along), corner(across, -along), corner(across, along), corner(-across, along)},
                                look->color);
            // The front, so a vehicle's heading shows.
            painter.line(corner(-across, along), corner(across, along), std::max(2.0f, ppu * 0.4f), darker(look->color));
            break;
        case LookShape::Circle:
            painter.fillCircle(toScreen(at), std::max(2.0f, across * ppu), look->color);
            break;
        case LookShape::House: {
            const Vector2 c = toScreen(at);
            const float hw = std::max(3.0f, across * ppu), hh = std::max(3.0f, along * ppu);
            painter.fillRect({c.x - hw, c.y - hh * 0.4f, hw * 2, hh * 1.4f}, look->color);
            painter.fillPolygon({{c.x - hw * 1.2f, c.y - hh * 0.4f}, {c.x, c.y - hh * 1.3f}, {c.x + hw * 1.2f, c.y - hh * 0.4f}},
                                darker(look->color));
            break;
        }
        case LookShape::Arrow: {
            Vector3 dir = f;
            if (const SceneObject* target = look->pointsAt.get()) {
                Vector3 d = target->transform().position() - at;
                d.y = 0;
                if (d.sqrMagnitude() > 1e-6f) dir = d.normalized();
            }
            const Vector3 side{dir.z, 0, -dir.x};
            const float len = look->size.y, w = look->size.x;
            painter.fillPolygon({toScreen(at + dir * len), toScreen(at + side * w - dir * (len * 0.3f)),
                                 toScreen(at - dir * (len * 0.1f)), toScreen(at - side * w - dir * (len * 0.3f))},
                                look->color);
            break;
        }
        }
        // The route marker also shows beside the player, pointing the way, so
        // the goal can be found when it is off the screen.
        if (labels && look->shape == LookShape::Arrow && look->pointsAt) {
            Vector3 d = look->pointsAt->transform().position() - centre;
            d.y = 0;
            if (d.magnitude() > 8) {
                d = d.normalized();
                const Vector3 side{d.z, 0, -d.x};
                const Vector3 tip = centre + d * 7.5f, base = centre + d * 5;
                painter.fillPolygon({toScreen(tip), toScreen(base + side * 1.3f), toScreen(base + d * 0.6f),
                                     toScreen(base - side * 1.3f)},
                                    look->color);
            }
        }
        if (labels && !look->label.empty()) {
            const Vector2 c = toScreen(at);
            const float radius = std::max(across, along) * ppu;
            const float k = labelScale;
            painter.text(look->label, {c.x - 80 * k, c.y - radius - 22 * k, 160 * k, 18 * k},
                         InterfaceView::kSmallestText * k, Color{0.08f, 0.12f, 0.2f, 1});
        }
    }
}

void WorldView::drawCutScene(Painter& painter, Engine& engine, float scale) {
    for (const Caption* caption : engine.findObjectsOfType<Caption>()) {
        if (!caption->isActiveAndEnabled() || caption->text.empty()) continue;
        // A slim band along the bottom edge, so the shot above it stays whole:
        // one line on a wide screen, room for two on a tall one, where a
        // caption does not fit across.
        const Vector2 size = painter.size();
        const float pixels = std::max(kCaptionText * scale, InterfaceView::smallestText(size));
        const float lines = size.x < size.y ? 2.0f : 1.0f;
        const float h = lines * pixels * 1.3f + 12 * scale, margin = 10 * scale;
        const RectF band{size.x * 0.06f, size.y - h - margin, size.x * 0.88f, h};
        painter.fillRect(band, Color{0.043f, 0.102f, 0.227f, 0.85f});
        painter.outline(band, Color{0.91f, 0.7f, 0.23f, 1}, std::max(1.0f, 1.5f * scale));
        painter.text(caption->text, {band.x + 16 * scale, band.y, band.w - 32 * scale, band.h}, pixels, Color::white());
        return;
    }
}

}  // namespace yt
