/*
 * Enters colliders in the engine's PhysicsWorld while they are enabled, and tests their shapes
 * against each other. Each collider builds a WorldShape from its transform at the time of the
 * call, so moves and scaling show up in the next one built. shapesOverlap then works on those
 * shapes alone, picking a test by the two kinds.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

void Collider::onEnable() { PhysicsWorld::of(engine()).add(*this); }
void Collider::onDisable() { PhysicsWorld::of(engine()).remove(*this); }

PhysicsBody* Collider::attachedBody() const {
    // Searches from this object up through its parents; the nearest enabled body wins, and a
    // disabled one is passed over.
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* b = o->getComponent<PhysicsBody>(); b && b->enabled()) return b;
    return nullptr;
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

namespace {
float maxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

WorldShape SphereCollider::worldShape() const {
    const Transform& t = object().transform();
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    s.center = t.transformPoint(center);
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale
    // (1, -3, 2) becomes 1.5.
    s.radius = radius * maxAbs(t.lossyScale());
    return s;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.inherits<Collider>(t.registry().add<Collider>("Collider")).field("radius", &SphereCollider::radius);
}

WorldShape BoxCollider::worldShape() const {
    const Transform& t = object().transform();
    const Quaternion r = t.rotation();
    const Vector3 scale = t.lossyScale();
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.center = t.transformPoint(center);
    // The axes come from the rotation alone and stay unit length; scale goes into the half
    // extents, made positive so that mirroring cannot turn them negative.
    s.axes[0] = r * Vector3::right();
    s.axes[1] = r * Vector3::up();
    s.axes[2] = r * Vector3::forward();
    s.halfExtents = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                     std::fabs(size.z * scale.z) * 0.5f};
    return s;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.inherits<Collider>(t.registry().add<Collider>("Collider")).field("size", &BoxCollider::size);
}

namespace {
float axisHalf(const WorldShape& box, int i) { return i == 0 ? box.halfExtents.x : i == 1 ? box.halfExtents.y : box.halfExtents.z; }

bool sphereSphere(const WorldShape& a, const WorldShape& b) {
    const float r = a.radius + b.radius;
    // Compares squares to avoid a root. Spheres that just touch do not overlap.
    return (a.center - b.center).sqrMagnitude() < r * r;
}

bool sphereBox(const WorldShape& sphere, const WorldShape& box) {
    // Closest point of the box to the sphere's centre.
    const Vector3 d = sphere.center - box.center;
    Vector3 closest = box.center;
    for (int i = 0; i < 3; ++i) {
        const float h = axisHalf(box, i);
        // An offset of 5 along an axis with half extent 2 stops at 2, on the face. A centre inside
        // the box is not clamped, so its distance is about zero.
        const float dist = std::clamp(Vector3::dot(d, box.axes[i]), -h, h);
        closest += box.axes[i] * dist;
    }
    return (sphere.center - closest).sqrMagnitude() < sphere.radius * sphere.radius;
}

bool boxBox(const WorldShape& a, const WorldShape& b) {
    // Separating axis test over the 15 candidate axes.
    const Vector3 t = b.center - a.center;
    float rm[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            rm[i][j] = Vector3::dot(a.axes[i], b.axes[j]);
            // Parallel edges have a cross product near zero, where rounding could show a gap that
            // is not there; the small addition prevents that.
            absR[i][j] = std::fabs(rm[i][j]) + 1e-6f;
        }
    // The offset between centres, measured along a's axes.
    const float ta[3] = {Vector3::dot(t, a.axes[0]), Vector3::dot(t, a.axes[1]), Vector3::dot(t, a.axes[2])};
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    for (int i = 0; i < 3; ++i) {
        // How far b reaches along a's axis i. Two aligned boxes of half extent 1 with centres 3
        // apart give 3 >= 1 + 1, a gap, so they are separate.
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(ta[i]) >= ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        // Turns the offset from a's axes to b's axis j using the dot products already found.
        const float tb = ta[0] * rm[0][j] + ta[1] * rm[1][j] + ta[2] * rm[2][j];
        if (std::fabs(tb) >= ra + eb[j]) return false;
    }
    // Face axes alone miss boxes that pass edge to edge, so the nine cross products of their axes
    // are tried too. These are not normalized, since both sides of the comparison scale alike.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float dist = std::fabs(ta[i2] * rm[i1][j] - ta[i1] * rm[i2][j]);
            if (dist >= ra + rb) return false;
        }
    }
    // Boxes are convex, so with no gap along any candidate axis they must overlap.
    return true;
}
}  // namespace

bool shapesOverlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Sphere && b.kind == K::Sphere) return sphereSphere(a, b);
    if (a.kind == K::Sphere) return sphereBox(a, b);
    // sphereBox takes the sphere first; swapping is fine because overlap does not depend on order.
    if (b.kind == K::Sphere) return sphereBox(b, a);
    return boxBox(a, b);
}

}  // namespace yt
