/*
 * Builds, combines and reads back rotations held as unit quaternions, with angles in degrees
 * outside and radians inside. Directions are normalized first, and one too short to have a
 * direction gives the identity. Products apply the right-hand rotation first, and euler() and
 * eulerAngles() depend on the same order.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace yt {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    // A zero axis would leave only the cosine in w, which is not a unit quaternion.
    if (n.sqrMagnitude() == 0) return identity();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(Vector3 degrees) {
    const Quaternion qx = angleAxis(degrees.x, Vector3::right());
    const Quaternion qy = angleAxis(degrees.y, Vector3::up());
    const Quaternion qz = angleAxis(degrees.z, Vector3::forward());
    // eulerAngles() inverts exactly this product, so the two must change together.
    return qy * qx * qz;
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
    const float d = Vector3::dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: turn half way round any axis perpendicular to a.
        Vector3 axis = Vector3::cross(Vector3::up(), a);
        // When a lies along up, the cross product above vanishes; right is then perpendicular to
        // a.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::right(), a);
        return angleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which after normalizing are
    // the sine and cosine of half the angle. From right to up gives (0, 0, 1, 1), normalized to 90
    // degrees about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    const Vector3 r = Vector3::cross(up, f);
    // A zero up, or one parallel to f, leaves no sideways direction to build the matrix from.
    if (r.sqrMagnitude() < 1e-12f) return fromToRotation(Vector3::forward(), f);
    const Vector3 right = r.normalized();
    const Vector3 u = Vector3::cross(f, right);
    // Rotation matrix with columns right, u, f, converted to a quaternion.
    const float m00 = right.x, m01 = u.x, m02 = f.x;
    const float m10 = right.y, m11 = u.y, m12 = f.y;
    const float m20 = right.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is large enough to divide by; s is four
    // times that component. With no rotation the trace is 3, s is 4 and w comes out as 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix, which holds for unit quaternions only; other lengths would
// also scale the result.
Vector3 Quaternion::operator*(Vector3 v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * w + Vector3::cross(u, t);
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of euler(): q = qy * qx * qz.
    const float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    // Within about 0.8 degrees of straight up or down, y and z turn about nearly the same axis and
    // cannot be told apart, so the whole turn goes to y and z is 0.
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = 2.0f * std::atan2(y, w) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        // fmod keeps the sign, so -90 has to be moved up to 270.
        return a < 0 ? a + 360.0f : a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value; the min below stops rounding above
    // 1 from making acos return NaN.
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

}  // namespace yt
