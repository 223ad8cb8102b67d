// PhysicsWorld: the fixed-step physics of one engine. At each step it moves the
// non-kinematic bodies by their velocity, tests every active collider against
// every active trigger volume, and then (not during the pass, so a hook that
// moves or destroys objects cannot disturb it) raises trigger-enter for pairs
// that start to overlap and trigger-stay for pairs that overlapped at the last
// step too, on the components of both objects. Nothing happens at time scale 0
// (no steps run) or for inactive objects (their colliders are not registered).
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Ref.h"

namespace yt {

class Collider;
class Engine;
class PhysicsBody;

class PhysicsWorld final : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
    static PhysicsWorld& of(Engine& engine);

    void fixedStep(double step) override;

    // For scripted runs: at the next step `other` enters (or stays in) the
    // volume of `trigger`, whatever their shapes and places. Only the trigger's
    // object hears of it.
    void injectEnter(Collider& trigger, Collider& other);
    void injectStay(Collider& trigger, Collider& other);

    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t overlapCount() const { return overlapping_.size(); }

private:
    friend class Collider;
    friend class PhysicsBody;
    enum class EventKind { Enter, Stay };
    struct Event {
        EventKind kind;
        Ref<Collider> a;
        Ref<Collider> b;
        bool bothSides;
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;

    void add(Collider& c);
    void remove(Collider& c);
    void addBody(PhysicsBody& b);
    void removeBody(PhysicsBody& b);
    void dispatch(const Event& e);

    Engine& engine_;
    std::vector<Collider*> colliders_;  // registration order, for a deterministic pass
    std::vector<PhysicsBody*> bodies_;
    std::set<PairKey> overlapping_;
    std::vector<Event> injected_;
};

}  // namespace yt
