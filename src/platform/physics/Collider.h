// Collider: a shape on a scene object. A trigger collider is a volume that
// reports other colliders entering and staying in it; the physics world does
// the overlap tests at each fixed step.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class PhysicsBody;

// A shape in world space, for the overlap tests.
struct WorldShape {
    enum class Kind { Sphere, Box } kind = Kind::Sphere;
    Vector3 center;
    float radius = 0;        // sphere
    Vector3 axes[3];         // box: unit axes
    Vector3 halfExtents;     // box: half sizes along the axes
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center;  // offset from the object, in its local space

    void onEnable() override;
    void onDisable() override;

    virtual WorldShape worldShape() const = 0;
    // The body this collider moves with: on its own object or the nearest parent.
    PhysicsBody* attachedBody() const;

    static void describe(TypeBuilder<Collider>& t);
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    WorldShape worldShape() const override;
    static void describe(TypeBuilder<SphereCollider>& t);
};

class BoxCollider final : public Collider {
public:
    Vector3 size = Vector3::one();
    WorldShape worldShape() const override;
    static void describe(TypeBuilder<BoxCollider>& t);
};

// True when the two shapes overlap (touching does not count).
bool shapesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace yt
