/*
 * Converts between local and world space by recursing up the owner's parents. Nothing is cached,
 * so a change to a parent shows in its descendants at the next read, and each read costs a walk to
 * the root. The world setters store local values worked out against the current parent.
 */
#include "platform/core/Transform.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace yt {

namespace {
// A scale of nearly zero yields 0 instead of a huge or infinite factor, so a flattened axis maps
// back to 0.
float safeInverse(float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; }
}  // namespace

const Transform* Transform::parent() const {
    const SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::transformPoint(Vector3 local) const {
    return position() + rotation() * local.scaled(lossyScale());
}

// Undoes transformPoint() in reverse order: offset, rotation, scale. With an unrotated parent at x
// = 10 and scale 2, local 3 becomes world 16, and (16 - 10) / 2 gives 3 again.
Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    const Vector3 s = lossyScale();
    const Vector3 d = rotation().inverse() * (world - position());
    return {d.x * safeInverse(s.x), d.y * safeInverse(s.y), d.z * safeInverse(s.z)};
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 world) {
    const Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    // Normalizing at each level keeps rounding errors from building up along the chain.
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quaternion world) {
    const Transform* p = parent();
    localRotation_ = p ? (p->rotation().inverse() * world).normalized() : world.normalized();
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale().scaled(localScale_) : localScale_;
}

void Transform::lookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction.
    if (dir.sqrMagnitude() < 1e-12f) return;
    if (worldUp.sqrMagnitude() < 1e-12f)
        setRotation(Quaternion::fromToRotation(Vector3::forward(), dir));
    else
        setRotation(Quaternion::lookRotation(dir, worldUp));
}

}  // namespace yt
