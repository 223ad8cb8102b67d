// Transform: where a scene object is. Stores the local position, rotation and
// scale relative to the parent; world values are worked out through the
// parent chain.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace yt {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { localRotation_ = q.normalized(); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::euler(degrees); }

    Vector3 position() const;
    void setPosition(Vector3 world);
    Quaternion rotation() const;
    void setRotation(Quaternion world);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // Rotates about the object's own axes by Euler angles in degrees.
    void rotate(Vector3 eulerDegrees) { setLocalRotation(localRotation_ * Quaternion::euler(eulerDegrees)); }
    void translate(Vector3 worldOffset) { setPosition(position() + worldOffset); }
    // Turns the forward axis towards `target`. With a zero `worldUp` it takes the
    // shortest rotation of the forward axis onto the direction. A target at the
    // object's own position leaves the rotation as it is.
    void lookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;

private:
    const Transform* parent() const;

    SceneObject& owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::one();
};

}  // namespace yt
