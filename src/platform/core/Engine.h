// Engine: the frame loop, the lifecycle of components, and the owner of the
// runtime's parts. Everything runs on the main thread.
//
// One frame, in this order:
//   1. the clocks advance (game time by the time scale, and not at all in the
//      background; real time as given);
//   2. platform services' answers that have fallen due are delivered;
//   3. before-first-frame hooks of components enabled since the last frame run;
//   4. the fixed physics steps due run: fixed-step hooks, then the physics
//      modules (trigger enter and stay, dispatched after the overlap pass);
//   5. every enabled component's every-frame hook runs;
//   6. timed sequences whose waits are over resume, then operations scheduled
//      by name and delayed destructions whose time has come run;
//   7. destructions are applied, then scene loads (the old scene's objects are
//      destroyed, the new scene's created and enabled, the scene-loaded
//      notification raised).
//
// Lifecycle of a component: creation (awake) the first time its object is
// active in the hierarchy; enable whenever it becomes active and enabled; the
// before-first-frame hook (start) once, in step 3 of the next frame, before its
// first every-frame call; disable when it stops being active and enabled;
// destroy when it is removed, if it was ever created. When a scene loads or an
// object is activated, every component concerned is created first, then every
// one is enabled, parents before children, in scene order.
//
// The application in the background (another screen in front of it, as a
// full-screen ad is on the phone): the game stands still while the real clock
// goes on. Game time does not advance (so no fixed steps, game-time waits or
// operations scheduled by name come due), and of the hooks only those of
// components whose type runs in the background are called: their start,
// every-frame hook and sequences. Services' answers are still delivered,
// focus and low-memory notices still reach every component, and destructions
// and scene loads are still applied; components created meanwhile start when
// the application is back. Waits of the components held back that ran out
// meanwhile end in the first frame back.
//
// A hook that throws is logged with the component, the hook and the object,
// and the frame goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineModule.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Signal.h"
#include "platform/time/MainThreadQueue.h"
#include "platform/time/SequenceScheduler.h"
#include "platform/time/Time.h"
#include "platform/time/TimerQueue.h"

namespace yt {

class TypeRegistry;

class Engine {
public:
    // `types`: the component types the engine's scenes, controls and scripts
    // can name, handed down by whoever makes the engine (the Application).
    explicit Engine(const TypeRegistry& types);
    // With the process's registry, for tests and benchmarks that register
    // their own types there.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the run under way (the newest one alive), for the few plain
    // objects that are not components and so have no object to ask.
    static Engine& current();
    static bool hasCurrent();

    const TypeRegistry& types() const { return types_; }
    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return *scenes_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    SequenceScheduler& sequences() { return sequences_; }
    TimerQueue& timers() { return timers_; }

    // Runs one frame that took `realDeltaSeconds` (capped at the maximum frame
    // time, so a stall does not jump the game).
    void runFrame(double realDeltaSeconds);
    void runFrames(int count, double realDeltaSeconds) {
        for (int i = 0; i < count; ++i) runFrame(realDeltaSeconds);
    }
    bool inFrame() const { return inFrame_; }
    void setMaximumDeltaTime(double seconds) { maximumDeltaTime_ = seconds; }

    // Modules by type: made on first use from a constructor taking Engine&, or
    // installed ready-made (replacing any earlier one).
    template <class T>
    T& module() {
        if (T* m = findModule<T>()) return *m;
        return installModule(std::make_unique<T>(*this));
    }
    template <class T>
    T& installModule(std::unique_ptr<T> module) {
        T& ref = *module;
        for (auto& [type, m] : modules_)
            if (type == std::type_index(typeid(T))) {
                m = std::move(module);
                return ref;
            }
        modules_.emplace_back(std::type_index(typeid(T)), std::move(module));
        return ref;
    }
    template <class T>
    T* findModule() const {
        for (const auto& [type, m] : modules_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(m.get());
        return nullptr;
    }

    // Objects of the loaded scenes (survivors first, then the active scene), in
    // scene order.
    void forEachLiveObject(const std::function<void(SceneObject&)>& fn) const;
    template <class T>
    T* findFirstObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachLiveObject([&](SceneObject& o) {
            if (found || (!includeInactive && !o.activeInHierarchy())) return;
            found = o.getComponent<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachLiveObject([&](SceneObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return;
            for (T* t : o.getComponents<T>()) out.push_back(t);
        });
        return out;
    }

    // Application events.
    // Puts the application in the background for `reason` (held) or takes that
    // reason away; it is in the background while any reason holds. Holding or
    // releasing a reason twice changes nothing.
    void setBackgrounded(std::string_view reason, bool held);
    bool backgrounded() const { return !backgroundReasons_.empty(); }
    const std::vector<std::string>& backgroundReasons() const { return backgroundReasons_; }
    void setFocus(bool focus);
    bool hasFocus() const { return focus_; }
    Signal<bool> focusChanged;
    void raiseLowMemory();
    Signal<> lowMemory;
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Calls `fn` (a hook of `c`), logging what it throws. Destructions asked for
    // inside a hook wait until no hook is running, so an object never goes while
    // one of its components is still executing.
    template <class F>
    void guarded(const Component& c, std::string_view hook, F&& fn) {
        enterHookScope();
        try {
            std::forward<F>(fn)();
        } catch (const std::exception& e) {
            reportException(c, hook, e.what());
        } catch (...) {
            reportException(c, hook, "unknown exception");
        }
        leaveHookScope();
    }
    // Brackets work that runs hooks outside a frame (a load, an activation), so
    // the destructions it asks for wait until all of it is done.
    void enterHookScope() { ++hookDepth_; }
    void leaveHookScope() {
        if (--hookDepth_ == 0 && !inFrame_ && !destroyQueue_.empty()) applyDestructions();
    }
    void reportException(const Component& c, std::string_view hook, std::string_view what);

    // For tests: sizes of the dispatch lists.
    std::size_t everyFrameCount() const;
    std::size_t pendingStartCount() const { return pendingStart_.size(); }

private:
    friend class Component;
    friend class SceneObject;
    friend class SceneManager;
    friend class Scene;

    // Lifecycle (see the header comment).
    void activateTree(SceneObject& root);
    void activateTrees(const std::vector<SceneObject*>& roots);
    void deactivateTree(SceneObject& root);
    void componentAdded(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void runPendingStarts(bool background);
    void runFixedStep();
    void runUpdates(bool background);
    void destroyTree(SceneObject& root);       // hooks and bookkeeping; memory is freed by the owner
    void queueDestroy(SceneObject& object);
    void applyDestructions();
    void freeObject(SceneObject& object);
    void goLive(Scene& scene);
    void unloadScene(Scene& scene);
    void addToLists(Component& c);

    void addToList(std::vector<Component*>& list, std::int32_t& slot, Component& c);
    void removeFromList(std::vector<Component*>& list, std::int32_t& slot, bool& holes);
    static void compactList(std::vector<Component*>& list, std::int32_t Component::*slot);

    const TypeRegistry& types_;
    Log log_;
    Time time_;
    MainThreadQueue mainThread_;
    SequenceScheduler sequences_;
    TimerQueue timers_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineModule>>> modules_;

    std::vector<Component*> updateList_;
    std::vector<Component*> fixedList_;
    bool updateHoles_ = false;
    bool fixedHoles_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    double fixedAccumulator_ = 0;
    double maximumDeltaTime_ = 1.0 / 3.0;
    bool inFrame_ = false;
    int hookDepth_ = 0;
    bool focus_ = true;
    std::vector<std::string> backgroundReasons_;  // in the order they came
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
};

}  // namespace yt
