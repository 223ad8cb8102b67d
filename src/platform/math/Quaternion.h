// Quaternion: rotations of scene objects.
#pragma once

#include "platform/math/Vector3.h"

namespace yt {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {}; }
    static Quaternion angleAxis(float degrees, Vector3 axis);
    // Euler angles in degrees, applied z first, then x, then y (the convention of
    // the engines the content was designed for).
    static Quaternion euler(Vector3 degrees);
    // The shortest rotation that turns direction `from` onto direction `to`.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    // A rotation whose forward axis points along `forward` with `up` as near to
    // the up axis as possible; with a zero or parallel `up` it falls back to the
    // shortest rotation of the forward axis onto `forward`.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());

    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    friend constexpr bool operator==(Quaternion, Quaternion) = default;

    Quaternion inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
    Quaternion normalized() const;
    // Euler angles in degrees (z, x, y order as above), each in [0, 360).
    Vector3 eulerAngles() const;
    static float angle(Quaternion a, Quaternion b);  // degrees between two rotations
};

}  // namespace yt
