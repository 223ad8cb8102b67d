#include "render/CutSceneCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace yt::render {

namespace {
glm::vec3 flat(glm::vec3 v) {
    v.y = 0;
    return glm::length(v) > 1e-4f ? glm::normalize(v) : glm::vec3(0, 0, 1);
}
constexpr float kPortraitWidening = 15;   // degrees more of view at 9:16
constexpr float kPortraitStepBack = 0.6f;  // how much further off at 9:16
constexpr float kShortOf = 0.5f;        // metres: an eye pulled in stops this short of what is in the way
constexpr float kBehindSubject = 2;     // and stays at least this far behind the subject
constexpr float kAloft = 8;             // metres up: what is higher flies
constexpr float kOffWall = 1.5f;        // metres: the eye keeps at least this far from a house's wall
constexpr float kInFrame = 0.85f;       // how far out from the middle (of 1) what a shot frames may stand
// Eased from 0 to 1 over a shot: a slow start and a slow end.
float ease(float s) { return s * s * (3 - 2 * s); }
}  // namespace

CameraView CutSceneCamera::view(const ShotScene& scene, float aspect, std::span<const Obstacle> obstacles) {
    CameraView v;
    v.aspect = aspect;
    v.fovY = 55;
    const int shot = shotAt(scene.age);
    const auto s = static_cast<float>(std::clamp(scene.age / kShotLength - shot, 0.0, 1.0));
    const float e = ease(s);
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 forward = flat(scene.forward);
    const glm::vec3 side = glm::cross(up, forward);  // to the subject's right (x right, z forward)
    // A route shot without a route to show (a fly level's opening) turns
    // round the subject instead.
    const ShotKind kind = scene.kind == ShotKind::Route && scene.route.size() < 2 ? ShotKind::Orbit : scene.kind;
    switch (kind) {
    case ShotKind::Route: {
        const glm::vec3 start = scene.route.front();
        const glm::vec3 first = scene.route[1];
        const glm::vec3 last = scene.route.back();
        const glm::vec3 along = flat(first - start);
        const glm::vec3 across = glm::cross(up, along);
        const float leg = glm::length(glm::vec2(first.x - start.x, first.z - start.z));
        switch (shot % 3) {
        case 0:  // behind and above the start line (what stands on it in the lower half), rising down the road
            v.eye = start - along * (12.0f - 5.0f * e) + up * (8.5f + 2.0f * e);
            v.target = start + along * (9.0f + 14.0f * e);
            break;
        case 1:  // low beside the road, towards the pickup
            v.eye = start + along * (leg * 0.45f + 14.0f * e) + across * 9.0f + up * 3.5f;
            v.target = first + up * 1.5f;
            break;
        default: {  // high over the delivery point, turning slowly
            const float a = 0.6f + 0.35f * e;
            v.eye = last + (along * std::cos(a) + across * std::sin(a)) * -26.0f + up * 16.0f;
            v.target = last + up * 2.0f;
            break;
        }
        }
        break;
    }
    case ShotKind::Orbit: {
        const bool close = shot % 2 == 1;
        // Round what flies, from higher up, so the town below is in the shot too.
        const float aloft = scene.subject.y > kAloft ? 4.5f : 0.0f;
        const float radius = close ? 6.5f : 11.0f, height = (close ? 2.2f : 5.0f) + aloft;
        const float a = close ? 2.2f - 0.35f * e : 3.6f + 0.5f * e;  // radians round from the subject's front
        v.eye = scene.subject + (forward * std::cos(a) + side * std::sin(a)) * radius + up * height;
        v.target = scene.subject + up * (close ? 1.2f : 1.5f);
        break;
    }
    case ShotKind::From:
        v.eye = scene.subject;
        v.target = scene.subject + scene.forward * 10.0f;
        v.fovY = 50;
        break;
    case ShotKind::Walker: {
        const glm::vec3 goal = scene.hasTowards ? scene.towards : scene.subject + forward * 8.0f;
        const glm::vec3 way = flat(goal - scene.subject);
        const glm::vec3 across = glm::cross(up, way);
        if (shot % 2 == 0) {
            // Beside where it goes, looking back at it coming, drifting a little.
            v.eye = goal - way * 1.5f + across * (4.0f + 0.8f * e) + up * 1.7f;
            v.target = scene.subject + up * 1.0f;
        } else {
            // Over its shoulder, to where it goes.
            v.eye = scene.subject - way * 4.5f + across * 1.2f + up * 2.3f;
            v.target = goal + up * 1.0f;
        }
        break;
    }
    }
    if (kind != ShotKind::From && aspect < 1) {
        // A tall screen sees less across: the shot opens up and steps back,
        // so what it frames side by side (the sledges on a start line, Santa
        // and the door) stays in it.
        const float p = std::clamp((1 - aspect) / (1 - 9.0f / 16.0f), 0.0f, 1.0f);
        v.fovY += kPortraitWidening * p;
        v.eye = v.target + (v.eye - v.target) * (1 + kPortraitStepBack * p);
    }
    // Out of any house the eye would be in or at arm's length of, the
    // shortest way, to kOffWall from its wall (twice: out of one can be
    // into the next).
    const auto offTheWalls = [&] {
        for (int pass = 0; pass < 2; ++pass)
            for (const Obstacle& o : obstacles) {
                const glm::vec2 along(-o.across.y, o.across.x), f = glm::vec2(v.eye.x, v.eye.z) - o.centre;
                const glm::vec2 p(glm::dot(f, o.across), glm::dot(f, along));
                const glm::vec2 room = o.half + glm::vec2(kOffWall) - glm::abs(p);
                if (room.x <= 0 || room.y <= 0 || v.eye.y > o.height) continue;
                const glm::vec2 out = room.x < room.y ? o.across * ((p.x < 0 ? -1.0f : 1.0f) * (room.x + 0.01f))
                                                      : along * ((p.y < 0 ? -1.0f : 1.0f) * (room.y + 0.01f));
                v.eye += glm::vec3(out.x, 0, out.y);
            }
    };
    offTheWalls();
    if (!obstacles.empty()) {
        const float whole = glm::length(v.eye - v.target);
        if (ChaseCamera::clearance(v.target, v.eye, obstacles) < whole) {
            // The same shot from across the subject's line of travel, when
            // that is clear; else as it is (the subject comes out from behind
            // the house: a wall at arm's length would show nothing).
            const glm::vec3 o = v.eye - scene.subject;
            const glm::vec3 mirrored = scene.subject + o - side * (2 * glm::dot(o, side));
            if (ChaseCamera::clearance(v.target, mirrored, obstacles) >= glm::length(mirrored - v.target)) {
                v.eye = mirrored;
            } else {
                // Else nearer, short of what is in the way behind the subject
                // (the vehicle a walker left), while it stays in front.
                const glm::vec3 back = glm::normalize(v.eye - v.target);
                const glm::vec3 at = v.target + back * glm::length(scene.subject - v.target);
                const float clear = ChaseCamera::clearance(at, v.eye, obstacles) - kShortOf;
                if (clear > kBehindSubject) v.eye = at + back * clear;
            }
            // Where that went, still off every wall.
            offTheWalls();
        }
    }
    v.update();
    if (kind == ShotKind::Orbit || kind == ShotKind::Walker) {
        // Moved off a wall the eye can lose what it frames: it turns
        // towards it, half way from where it looked, until it is in.
        const glm::vec3 subject = scene.subject + up * 0.8f;
        for (int turn = 0; turn < 4; ++turn) {
            const glm::vec4 c = v.viewProjection * glm::vec4(subject, 1);
            if (c.w > 0 && std::abs(c.x / c.w) < kInFrame && std::abs(c.y / c.w) < kInFrame) break;
            v.target = (v.target + subject) * 0.5f;
            v.update();
        }
    }
    return v;
}

CameraView CutSceneCamera::backdrop(glm::vec3 centre, double realTime, float aspect) {
    CameraView v;
    v.aspect = aspect;
    v.fovY = 55;
    // There and back without a jump: a cosine from the far end to the near.
    const auto s = static_cast<float>(0.5 - 0.5 * std::cos(std::fmod(realTime / kBackdropTurn, 1.0) * 6.2831853));
    v.eye = centre + glm::vec3(0, 12, -105 + 60 * s);
    v.target = v.eye + glm::vec3(0, -4.5f, 30);
    v.update();
    return v;
}

}  // namespace yt::render
