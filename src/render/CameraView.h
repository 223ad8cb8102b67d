// CameraView: where the frame is seen from, and the matrices that take the
// game's world (y up, z forward, x right: a left-handed frame) to OpenGL's
// clip space. The view mirrors z, so scene positions and model vertices go
// in unchanged. Also the frustum, for culling bounding spheres.
#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace yt::render {

struct CameraView {
    glm::vec3 eye{0, 10, -20};
    glm::vec3 target{0, 0, 0};
    float fovY = 65;  // degrees
    float aspect = 16.0f / 9.0f;
    float nearPlane = 0.3f, farPlane = 260;

    glm::mat4 view{1}, projection{1}, viewProjection{1};
    std::array<glm::vec4, 6> planes{};  // inside where dot(plane.xyz, p) + plane.w >= 0

    // Computes the matrices and planes from the fields above.
    void update();
    bool seesSphere(glm::vec3 center, float radius) const;
};

}  // namespace yt::render
