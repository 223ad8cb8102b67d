/*
 * Moves bodies, finds overlapping collider pairs and raises trigger events, in that order, within
 * one fixed step. The pass over the pairs fills a list of events and a set of the pairs
 * overlapping now; comparing with the set from the step before tells an enter from a stay.
 * Injected events wait in a queue of their own and are delivered after those found by the pass.
 * Component hooks run only from dispatch, when the loops over colliders and bodies are finished,
 * so a hook may add or remove either.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace yt {

namespace {
std::uint64_t keyOf(const Collider& c) { return c.id().key(); }
}  // namespace

PhysicsWorld& PhysicsWorld::of(Engine& engine) { return engine.module<PhysicsWorld>(); }

void PhysicsWorld::add(Collider& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
}

void PhysicsWorld::remove(Collider& c) {
    std::erase(colliders_, &c);
    // A collider that goes away leaves its pairs without an exit event; if it
    // comes back while overlapping, it enters again.
    const std::uint64_t k = keyOf(c);
    // The collider can be either half of a key, as keys are ordered by number, so the whole set is
    // scanned.
    std::erase_if(overlapping_, [k](const PairKey& p) { return p.first == k || p.second == k; });
}

void PhysicsWorld::addBody(PhysicsBody& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void PhysicsWorld::removeBody(PhysicsBody& b) { std::erase(bodies_, &b); }

// Leaves overlapping_ alone: if the two shapes really overlap at a later step, that pair still
// gets its own enter event.
void PhysicsWorld::injectEnter(Collider& trigger, Collider& other) {
    injected_.push_back({EventKind::Enter, Ref<Collider>(trigger), Ref<Collider>(other), false});
}

void PhysicsWorld::injectStay(Collider& trigger, Collider& other) {
    injected_.push_back({EventKind::Stay, Ref<Collider>(trigger), Ref<Collider>(other), false});
}

void PhysicsWorld::fixedStep(double step) {
    // Bodies move before the shapes are taken below, so overlaps are tested at the new places. A
    // velocity of (3, 0, 0) and a step of 0.02 give a move of (0.06, 0, 0).
    for (PhysicsBody* b : bodies_)
        if (!b->isKinematic && b->velocity.sqrMagnitude() > 0)
            b->object().transform().translate(b->velocity * static_cast<float>(step));

    // The overlap pass only reads the scene; events are gathered and raised after.
    struct Entry {
        Collider* collider;
        PhysicsBody* body;
        WorldShape shape;
    };
    std::vector<Entry> entries;
    entries.reserve(colliders_.size());
    // Body and world shape are worked out once for each collider here, not again for each pair in
    // the nested loops.
    for (Collider* c : colliders_) entries.push_back({c, c->attachedBody(), c->worldShape()});

    std::vector<Event> events;
    std::set<PairKey> now;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const Entry& a = entries[i];
            const Entry& b = entries[j];
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (!a.body && !b.body) continue;                  // two fixed shapes never meet
            if (a.body && a.body == b.body) continue;          // parts of one body
            if (&a.collider->object() == &b.collider->object()) continue;
            if (!shapesOverlap(a.shape, b.shape)) continue;
            PairKey key{keyOf(*a.collider), keyOf(*b.collider)};
            // Smaller number first gives a pair one form whichever side is met first: 9 and 4
            // become (4, 9).
            if (key.first > key.second) std::swap(key.first, key.second);
            now.insert(key);
            const EventKind kind = overlapping_.count(key) ? EventKind::Stay : EventKind::Enter;
            events.push_back({kind, Ref<Collider>(a.collider), Ref<Collider>(b.collider), true});
        }
    }
    // Must come before the dispatch below: a hook that disables a collider makes remove() erase
    // its pairs from this set, and a later assignment would bring them back.
    overlapping_ = std::move(now);

    std::vector<Event> injected;
    // Emptying the queue before dispatch means that an event injected by a hook waits for the next
    // step.
    injected.swap(injected_);
    events.insert(events.end(), injected.begin(), injected.end());
    for (const Event& e : events) dispatch(e);
}

void PhysicsWorld::dispatch(const Event& e) {
    // Destruction waits for the end of the frame, so both colliders are still
    // there; a handler may have deactivated either side, which stops delivery.
    auto deliver = [this, &e](const Ref<Collider>& selfRef, const Ref<Collider>& otherRef) {
        Collider* self = selfRef.get();
        Collider* other = otherRef.get();
        if (!self || !other || !self->object().activeInHierarchy()) return;
        // A hook may change the object's component list, so the loop walks a copy made of
        // references and checks each one again just before its call.
        std::vector<Ref<Component>> targets;
        for (const auto& c : self->object().components()) targets.emplace_back(c.get());
        const std::uint32_t hook = e.kind == EventKind::Enter ? HookTriggerEnter : HookTriggerStay;
        for (const Ref<Component>& ref : targets) {
            Component* c = ref.get();
            if (!c || !(c->hooks() & hook) || !c->isActiveAndEnabled()) continue;
            if (e.kind == EventKind::Enter)
                engine_.guarded(*c, "onTriggerEnter", [c, other] { c->onTriggerEnter(*other); });
            else
                engine_.guarded(*c, "onTriggerStay", [c, other] { c->onTriggerStay(*other); });
        }
    };
    deliver(e.a, e.b);
    if (e.bothSides) deliver(e.b, e.a);
}

}  // namespace yt
