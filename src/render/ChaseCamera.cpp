#include "render/ChaseCamera.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace yt::render {

ChaseCamera::Rig ChaseCamera::rigFor(const ChaseTarget& target) {
    if (target.position.y > kFlyingAbove) return kFlying;
    return target.radius < 1.5f ? kOnFoot : kVehicle;
}

CameraView ChaseCamera::view(const ChaseTarget& target, float aspect) {
    const Rig rig = rigFor(target);
    glm::vec3 back = -target.forward;
    if (target.followCamera) back = *target.followCamera - target.position;
    back.y = 0;
    if (glm::length(back) < 1e-3f) back = {0, 0, -1};
    back = glm::normalize(back);
    CameraView v;
    v.aspect = aspect;
    v.eye = target.position + back * rig.behind + glm::vec3(0, rig.above, 0);
    v.fovY = 65;
    if (rig.behind == kFlying.behind) {
        // Flying: looking down past the sleigh (about twenty degrees), so
        // the town below shows; the view reaches as much further as it is high.
        v.target = target.position - back * (rig.behind * 1.2f) - glm::vec3(0, rig.above, 0);
        v.farPlane += std::max(0.0f, target.position.y) * 1.3f;
    } else {
        // Looking a little ahead of the object and over it: about ten degrees down.
        v.target = target.position - back * (rig.behind * 0.75f) + glm::vec3(0, rig.above * 0.35f, 0);
    }
    v.update();
    return v;
}

}  // namespace yt::render
