// The runtime's vectors and rotations as glm's, for the renderer's maths.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace yt::render {

inline glm::vec3 vec(Vector3 v) { return {v.x, v.y, v.z}; }
inline glm::quat quat(Quaternion q) { return {q.w, q.x, q.y, q.z}; }

}  // namespace yt::render
