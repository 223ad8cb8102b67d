/*
 * Builds the matrices and six frustum planes from the camera fields; seesSphere() reads those
 * planes, so update() has to run again after a field changes.
 */
#include "render/CameraView.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace yt::render {

void CameraView::update() {
    const auto gl = [](glm::vec3 p) { return glm::vec3(p.x, p.y, -p.z); };
    glm::vec3 up(0, 1, 0);
    if (glm::length(glm::cross(glm::normalize(target - eye + glm::vec3(0, 0, 1e-6f)), up)) < 1e-4f) up = {0, 0, -1};  // straight down: the game's forward at the top
    // Eye and target are mirrored for the right-handed lookAt, and the scale mirrors each world
    // point before it, so both sides agree.
    view = glm::lookAt(gl(eye), gl(target), up) * glm::scale(glm::mat4(1), glm::vec3(1, 1, -1));
    projection = glm::perspective(glm::radians(fovY), aspect, nearPlane, farPlane);
    viewProjection = projection * view;
    // Rows of the matrix give the planes (Gribb and Hartmann).
    const glm::mat4& m = viewProjection;
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    // With unit normals the plane test yields a distance in world units, which seesSphere() can
    // compare with a radius.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
}

bool CameraView::seesSphere(glm::vec3 center, float radius) const {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    return true;
}

}  // namespace yt::render
