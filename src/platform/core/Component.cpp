/*
 * Carries a component's own requests to its engine: switching it on or off, running sequences, and
 * scheduling operations by name. Each request goes through the object to the engine, so a
 * component must be attached before most of these calls work. User code started here runs inside
 * the engine's guard, which logs what it throws and holds back destructions until the hook ends.
 */
#include "platform/core/Component.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }

std::string Component::typeName() const {
    if (type_) return type_->name();
    return demangledTypeName(typeid(*this));  // unregistered (test) types
}

bool Component::isActiveAndEnabled() const { return enabledState_; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // While its object is inactive or its scene not live, only the switch changes; activateTrees
    // reads it later.
    if (!object_ || destroying_ || !object_->scene().isLive() || !object_->activeInHierarchy()) return;
    Engine& e = engine();
    if (enabled) {
        // Not yet awoken here means that an activation is under way and another hook enabled this
        // component before its turn; activateTrees then skips what was done here.
        if (!awoken_) {
            awoken_ = true;
            e.guarded(*this, "awake", [this] { awake(); });
        }
        // Checked again because awake() may have disabled the component or deactivated its object.
        if (enabled_ && !enabledState_ && object_->activeInHierarchy()) e.enable(*this);
    } else if (enabledState_) {
        e.disable(*this);
    }
}

SequenceHandle Component::startSequence(Sequence sequence) {
    if (!object_ || destroying_ || !object_->activeInHierarchy()) {
        if (object_)
            engine().log().error(fmt::format("Cannot start a sequence of {} on '{}': the object is inactive",
                                             typeName(), object_->path()));
        return {};
    }
    // The first run goes up to the first wait, inside a hook scope like any
    // other hook call.
    std::uint32_t id = 0;
    engine().guarded(*this, "startSequence", [&] { id = engine().sequences().start(*this, std::move(sequence)); });
    return SequenceHandle{id};
}

void Component::stopSequence(SequenceHandle handle) {
    if (handle && object_) engine().sequences().stop(handle.id);
}

void Component::stopAllSequences() {
    if (sequences_.empty() || !object_) return;
    // Take the whole list first, so each stop need not search it.
    std::vector<std::uint32_t> ids;
    ids.swap(sequences_);
    SequenceScheduler& scheduler = engine().sequences();
    for (std::uint32_t id : ids) scheduler.stop(id);
    // A sequence running right now only ends at its next wait; keep it listed.
    for (std::uint32_t id : ids)
        if (scheduler.isRunning(id)) sequences_.push_back(id);
}

void Component::invoke(std::string_view operation, double delay) {
    Engine& e = engine();
    const OperationInfo* op = type_ ? type_->operation(operation) : nullptr;
    // The timer passes an empty Value, so an operation that expects an argument is refused.
    if (!op || op->argument != Value::Kind::None) {
        e.log().error(fmt::format("Cannot schedule '{}' on {} at '{}': it has no operation of that name without arguments",
                                  operation, typeName(), object_->path()));
        return;
    }
    Ref<Component> self(this);
    // The due time is absolute: a delay of 1.5 asked for at 12.0 comes due at 13.5.
    e.timers().schedule(id(), e.time().time() + delay, std::string(operation), [self, op] {
        if (Component* c = self.get()) c->engine().guarded(*c, op->name, [&] { op->invoke(*c, Value{}); });
    });
}

void Component::cancelInvoke(std::string_view operation) {
    engine().timers().cancel(id(), std::string(operation));
}

}  // namespace yt
