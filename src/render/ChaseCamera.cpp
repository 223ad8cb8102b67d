#include "render/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace yt::render {

float ChaseCamera::clearance(glm::vec3 from, glm::vec3 to, std::span<const Obstacle> obstacles) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-4f) return 0;
    float nearest = length;
    for (const Obstacle& o : obstacles) {
        // Where the segment's shadow on the ground enters the box (in the
        // box's own axes), then whether it is below the roof there.
        const glm::vec2 along(-o.across.y, o.across.x);
        const glm::vec2 f = glm::vec2(from.x, from.z) - o.centre;
        const glm::vec2 p(glm::dot(f, o.across), glm::dot(f, along));
        const glm::vec2 v(d.x * o.across.x + d.z * o.across.y, d.x * along.x + d.z * along.y);
        float enter = 0, leave = 1;
        bool misses = false;
        for (int k = 0; k < 2 && !misses; ++k) {
            if (std::abs(v[k]) < 1e-8f) {
                misses = std::abs(p[k]) > o.half[k];
                continue;
            }
            float t0 = (-o.half[k] - p[k]) / v[k], t1 = (o.half[k] - p[k]) / v[k];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            misses = enter > leave;
        }
        if (misses || from.y + d.y * enter > o.height) continue;
        nearest = std::min(nearest, enter * length);
    }
    return nearest;
}

CameraView ChaseCamera::view(const ChaseTarget& target, float aspect, std::span<const Obstacle> obstacles) {
    const CameraRig& rig = target.rig;
    glm::vec3 back = -target.forward;
    if (target.followCamera) back = *target.followCamera - target.position;
    back.y = 0;
    if (glm::length(back) < 1e-3f) back = {0, 0, -1};
    back = glm::normalize(back);
    CameraView v;
    v.aspect = aspect;
    // A tall screen sees less across than a wide one: there the view opens
    // up and steps back, so the vehicle does not fill the width.
    const float tall = std::clamp((1 - aspect) / (1 - 9.0f / 16.0f), 0.0f, 1.0f);
    const float reach = 1 + kPortraitStepBack * tall;
    v.eye = target.position + back * (rig.distance * reach) + glm::vec3(0, rig.height * reach, 0);
    const float pace = rig.fullSpeed > 0 ? std::clamp(target.speed / rig.fullSpeed, 0.0f, 1.0f) : 1.0f;
    v.fovY = std::clamp(rig.fovAtRest + (rig.fovAtSpeed - rig.fovAtRest) * pace + kPortraitWidening * tall, 10.0f, 150.0f);
    if (rig.pullIn && !obstacles.empty()) {
        // A house in the way: come in along the same line to just short of
        // it, but never into the vehicle itself (a truck is long behind).
        const glm::vec3 from = target.position + glm::vec3(0, 1.2f, 0);
        const float whole = glm::length(v.eye - from);
        const float free = clearance(from, v.eye, obstacles);
        const float nearest = std::min(std::max(rig.nearest, target.rear + kClearOfRear), whole);
        if (free < whole) v.eye = from + (v.eye - from) * (std::max(free - 0.6f, nearest) / whole);
    }
    // Looking a little ahead of the object, over it (or, high up, down past
    // it so the town below shows); the view reaches as much further as it is high.
    v.target = target.position - back * rig.lookAhead + glm::vec3(0, rig.lookHeight, 0);
    v.farPlane += std::max(0.0f, target.position.y) * 1.3f;
    v.update();
    return v;
}

}  // namespace yt::render
