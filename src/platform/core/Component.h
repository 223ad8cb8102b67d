// Component: a script attached to a scene object. The runtime calls its hooks
// in the order written down in Engine.h; a component overrides the ones it
// needs (publicly, so the runtime can tell which it has).
#pragma once

#include <cstdint>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Hooks.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/SmallObjectPool.h"
#include "platform/time/Sequence.h"

namespace yt {

class Collider;
class Engine;
class SceneObject;
class TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    static void* operator new(std::size_t size) { return SmallObjectPool::allocate(size); }
    static void operator delete(void* object, std::size_t size) noexcept { SmallObjectPool::release(object, size); }

    // Lifecycle hooks. Defaults do nothing.
    virtual void awake() {}        // creation: the first time its object is active
    virtual void onEnable() {}     // becomes active and enabled
    virtual void start() {}        // once, before its first every-frame call
    virtual void update() {}       // every frame while active and enabled
    virtual void fixedUpdate() {}  // every fixed physics step while active and enabled
    virtual void onDisable() {}    // stops being active and enabled
    virtual void onDestroy() {}    // removed, or its scene unloaded (only if it was created)
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerStay(Collider& other) { (void)other; }
    virtual void onApplicationFocus(bool focus) { (void)focus; }
    virtual void onLowMemory() {}

    SceneObject& object() const { return *object_; }
    Engine& engine() const;
    const TypeInfo* type() const { return type_; }
    // The registered type name, or the C++ name for unregistered test types.
    std::string typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Timed sequences. A started sequence runs at once up to its first wait; it
    // ends when it returns, when stopped, or when this component is disabled,
    // deactivated or destroyed.
    SequenceHandle startSequence(Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();

    // Runs the registered operation `operation` (no argument) once after `delay`
    // seconds of game time. Ends only with this component's destruction.
    void invoke(std::string_view operation, double delay);
    void cancelInvoke(std::string_view operation);

    // Lifecycle state, for the runtime and for tests.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool enabledState() const { return enabledState_; }
    std::uint32_t hooks() const { return hooks_; }
    // Whether its type runs while the application is in the background.
    bool runsInBackground() const { return runsInBackground_; }

private:
    friend class SceneObject;
    friend class Engine;
    friend class SequenceScheduler;

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint32_t hooks_ = 0;
    bool enabled_ = true;       // the user-visible switch
    bool awoken_ = false;       // creation hook has run
    bool started_ = false;      // before-first-frame hook has run
    bool enabledState_ = false; // enable hook has run and disable has not since
    bool destroying_ = false;
    bool startQueued_ = false;   // waiting in the engine's before-first-frame list
    bool runsInBackground_ = false;  // from its type, kept here for the frame loop
    std::int32_t updateSlot_ = -1;       // index in the engine's every-frame list
    std::int32_t fixedUpdateSlot_ = -1;  // index in the engine's fixed-step list
    std::vector<std::uint32_t> sequences_;  // ids of running sequences
};

// Hook overrides must be public for this check to see them.
template <class T>
constexpr std::uint32_t hooksOverriddenBy() {
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), decltype(&Component::update)>) mask |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), decltype(&Component::fixedUpdate)>) mask |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), decltype(&Component::onTriggerEnter)>) mask |= HookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), decltype(&Component::onTriggerStay)>) mask |= HookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::onApplicationFocus), decltype(&Component::onApplicationFocus)>) mask |= HookFocus;
    if constexpr (!std::is_same_v<decltype(&T::onLowMemory), decltype(&Component::onLowMemory)>) mask |= HookLowMemory;
    return mask;
}

}  // namespace yt
