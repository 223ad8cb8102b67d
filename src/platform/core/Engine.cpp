/*
 * Drives the frames and moves components through waiting, running and destroyed. Activation
 * gathers components, wakes them and enables them; enabling queues a component for its start, and
 * only a started one enters the update and fixed-step lists. Those lists hold raw pointers, so
 * disabling or destroying a component empties its slot at once, and the holes are closed after the
 * next pass. Because hooks may change the tree while it is being handled, the code gathers handles
 * first and checks a component's flags again before calling it.
 */
#include "platform/core/Engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "platform/core/RunStatic.h"

#include "platform/reflect/TypeRegistry.h"

namespace yt {

namespace {
// Oldest first, so the back is the engine that current() returns. A local static exists from its
// first use, whatever the order of static initialisation.
std::vector<Engine*>& liveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}
}  // namespace

Engine::Engine() : Engine(TypeRegistry::global()) {}

Engine::Engine(const TypeRegistry& types)
    : types_(types), mainThread_(time_, log_), sequences_(time_, log_), scenes_(std::make_unique<SceneManager>(*this)) {
    RunGeneration::advance();
    liveEngines().push_back(this);
}

Engine& Engine::current() {
    if (liveEngines().empty()) throw std::logic_error("no engine is running");
    return *liveEngines().back();
}

bool Engine::hasCurrent() { return !liveEngines().empty(); }

Engine::~Engine() {
    // From here on queueDestroy only queues and applyDestructions returns at once, so hooks run by
    // the unloading below cannot free objects under it. What they queued is dropped.
    shuttingDown_ = true;
    scenes_->unloadAll();
    destroyQueue_.clear();
    pendingStart_.clear();
    // Modules go last, newest first: components may use them until unloaded.
    while (!modules_.empty()) modules_.pop_back();
    // The engine stays listed until its scenes and modules are gone, so that code running during
    // their teardown can still call current().
    std::erase(liveEngines(), this);
}

// ---------------------------------------------------------------------------
// The frame (order documented in Engine.h)

void Engine::runFrame(double realDeltaSeconds) {
    inFrame_ = true;
    time_.beginFrame(realDeltaSeconds, maximumDeltaTime_, backgrounded());
    mainThread_.deliverDue();
    // An answer may have sent the application to the background (an ad came on
    // screen): then none of this frame's game time passes either.
    const bool background = backgrounded();
    if (background) time_.holdGameClock();
    // The same value serves this frame's starts, updates and sequences, so a hook that changes the
    // background state takes effect on them in the next frame.
    runPendingStarts(background);

    // Time left over is carried to the next frame: with a step of 0.02 s, 0.05 s accumulated runs
    // two steps and keeps 0.01 s.
    fixedAccumulator_ += time_.deltaTime_;
    const double step = time_.fixedDeltaTime_;
    constexpr int kMaxStepsPerFrame = 100;
    int steps = 0;
    while (Time::reached(fixedAccumulator_, step) && steps < kMaxStepsPerFrame) {
        time_.inFixedStep_ = true;
        runFixedStep();
        time_.inFixedStep_ = false;
        fixedAccumulator_ -= step;
        ++steps;
    }
    if (steps == kMaxStepsPerFrame) fixedAccumulator_ = 0;  // drop a backlog rather than spiral

    runUpdates(background);
    sequences_.resumeDue(background);
    timers_.runDue(time_.gameTime_);
    applyDestructions();
    scenes_->applyDue();
    // Objects a freshly loaded scene destroyed while it was being set up go now,
    // before their first frame.
    applyDestructions();
    inFrame_ = false;
}

// Works on a batch swapped out of the queue, so a component enabled by one of these start hooks
// waits for the next frame's pass.
void Engine::runPendingStarts(bool background) {
    if (pendingStart_.empty()) return;
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    // In the background only the components that run there start; the others
    // wait, ahead of any queued during this pass.
    std::vector<Ref<Component>> held;
    // Lower execution orders start first, and the stable sort keeps the order of queueing among
    // equals. Components that are gone or have no type count as 0.
    std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        const Component* ca = a.get();
        const Component* cb = b.get();
        const int oa = ca && ca->type_ ? ca->type_->executionOrder() : 0;
        const int ob = cb && cb->type_ ? cb->type_->executionOrder() : 0;
        return oa < ob;
    });
    for (const Ref<Component>& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        if (background && !c->runsInBackground_) {
            held.push_back(ref);
            continue;
        }
        // Cleared before the check below, so that enable() can queue a component again after it
        // was skipped here.
        c->startQueued_ = false;
        // Disabled before its first frame: it starts when it is next enabled.
        if (c->started_ || !c->enabledState_) continue;
        // Set before the call: if start() disables and re-enables the component, enable() then
        // puts it in the lists instead of queueing a second start.
        c->started_ = true;
        guarded(*c, "start", [c] { c->start(); });
        if (c->enabledState_) addToLists(*c);
    }
    if (!held.empty()) pendingStart_.insert(pendingStart_.begin(), held.begin(), held.end());
}

void Engine::runFixedStep() {
    // The count is taken once, so components added during the pass wait for the next step. Removed
    // ones leave a null slot, which keeps the indices valid.
    const std::size_t n = fixedList_.size();
    std::size_t i = 0;
    while (i < n) {
        Component* current = nullptr;
        try {
            for (; i < n; ++i)
                if ((current = fixedList_[i])) current->fixedUpdate();
        } catch (const std::exception& e) {
            // The index still points at the component that threw; moving past it lets the outer
            // loop carry on with the next one.
            reportException(*current, "fixedUpdate", e.what());
            ++i;
        } catch (...) {
            reportException(*current, "fixedUpdate", "unknown exception");
            ++i;
        }
    }
    // Slots may move only now that no loop is walking the list.
    if (fixedHoles_) {
        compactList(fixedList_, &Component::fixedUpdateSlot_);
        fixedHoles_ = false;
    }
    for (auto& [type, m] : modules_) m->fixedStep(time_.fixedDeltaTime_);
}

void Engine::runUpdates(bool background) {
    // One try block around the whole pass keeps the common path a plain loop of
    // virtual calls; a throw resumes the pass after the component that threw.
    const std::size_t n = updateList_.size();
    std::size_t i = 0;
    while (i < n) {
        Component* current = nullptr;
        try {
            for (; i < n; ++i)
                if ((current = updateList_[i]) && (!background || current->runsInBackground_)) current->update();
        } catch (const std::exception& e) {
            reportException(*current, "update", e.what());
            ++i;
        } catch (...) {
            reportException(*current, "update", "unknown exception");
            ++i;
        }
    }
    if (updateHoles_) {
        compactList(updateList_, &Component::updateSlot_);
        updateHoles_ = false;
    }
}

// Null slots left by components removed since the last compaction are not counted.
std::size_t Engine::everyFrameCount() const {
    return static_cast<std::size_t>(std::count_if(updateList_.begin(), updateList_.end(), [](Component* c) { return c; }));
}

void Engine::reportException(const Component& c, std::string_view hook, std::string_view what) {
    log_.error(fmt::format("Exception in {}.{} on '{}': {}", c.typeName(), hook, c.object().path(), what));
}

// ---------------------------------------------------------------------------
// Lifecycle

void Engine::activateTree(SceneObject& root) { activateTrees({&root}); }

// Walks the trees with a stack, pushing roots and children in reverse so that they come off in
// scene order: roots A and B, where A has a child A1, give A, A1, B. The parents of the roots are
// not consulted, so a root's parent must already be active.
void Engine::activateTrees(const std::vector<SceneObject*>& roots) {
    enterHookScope();
    // Mark every object that becomes active, gathering its components; hooks
    // run afterwards on the gathered list, so a hook that changes the tree
    // cannot disturb the walk.
    std::vector<Ref<Component>> gathered;
    std::vector<SceneObject*> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Skipping an object also skips everything below it, so a child of a switched-off parent
        // stays inactive whatever its own switch says.
        if (!o->activeSelf_ || o->activeInHierarchy_ || o->destroying_) continue;
        o->activeInHierarchy_ = true;
        for (auto& c : o->components_) gathered.emplace_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    // Every creation hook first...
    for (const Ref<Component>& ref : gathered) {
        Component* c = ref.get();
        // An earlier awake() may have freed this component, deactivated its object, or woken it
        // already through setEnabled.
        if (!c || c->awoken_ || c->destroying_ || !c->object_->activeInHierarchy_) continue;
        c->awoken_ = true;
        guarded(*c, "awake", [c] { c->awake(); });
    }
    // ...then every enable hook.
    for (const Ref<Component>& ref : gathered) {
        Component* c = ref.get();
        if (!c || !c->awoken_ || c->destroying_ || !c->enabled_ || c->enabledState_ || !c->object_->activeInHierarchy_)
            continue;
        enable(*c);
    }
    leaveHookScope();
}

// Marks the whole tree inactive before any hook runs, so an onDisable hook finds the other objects
// of the tree already inactive. Branches that were inactive before are not entered.
void Engine::deactivateTree(SceneObject& root) {
    enterHookScope();
    std::vector<Ref<Component>> gathered;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) gathered.emplace_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (const Ref<Component>& ref : gathered) {
        Component* c = ref.get();
        if (!c) continue;
        // Sequences end with their object's activity, whether the component is enabled or not.
        c->stopAllSequences();
        if (c->enabledState_) disable(*c);
    }
    leaveHookScope();
}

// Wakes the component without looking at its flags, so it must be called once, for a component not
// yet awoken. Only the enabling depends on the object being active.
void Engine::componentAdded(Component& c) {
    c.awoken_ = true;
    guarded(c, "awake", [&c] { c.awake(); });
    if (c.enabled_ && !c.enabledState_ && !c.destroying_ && c.object_->activeInHierarchy_) enable(c);
}

void Engine::enable(Component& c) {
    // Set before the hook, so that a setEnabled(false) made inside onEnable() goes through
    // disable() and is noticed below.
    c.enabledState_ = true;
    guarded(c, "onEnable", [&c] { c.onEnable(); });
    if (!c.enabledState_) return;  // its enable hook switched it off again
    if (!c.started_) {
        // A component switched off and on again before its start is still queued, and must not be
        // queued twice.
        if (!c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.emplace_back(&c);
        }
        return;
    }
    addToLists(c);
}

// Lists a component only for the hooks its type overrides. A slot of -1 means not listed, so a
// second call adds nothing.
void Engine::addToLists(Component& c) {
    if ((c.hooks_ & HookUpdate) && c.updateSlot_ < 0) addToList(updateList_, c.updateSlot_, c);
    if ((c.hooks_ & HookFixedUpdate) && c.fixedUpdateSlot_ < 0) addToList(fixedList_, c.fixedUpdateSlot_, c);
}

// Leaves the lists before onDisable() runs, so a component disabled by another one's update,
// earlier in the same pass, is no longer called in that pass.
void Engine::disable(Component& c) {
    c.enabledState_ = false;
    removeFromList(updateList_, c.updateSlot_, updateHoles_);
    removeFromList(fixedList_, c.fixedUpdateSlot_, fixedHoles_);
    guarded(c, "onDisable", [&c] { c.onDisable(); });
}

void Engine::addToList(std::vector<Component*>& list, std::int32_t& slot, Component& c) {
    slot = static_cast<std::int32_t>(list.size());
    list.push_back(&c);
}

// Empties the slot instead of erasing it, because a pass may be walking the list by index and
// other components remember their positions.
void Engine::removeFromList(std::vector<Component*>& list, std::int32_t& slot, bool& holes) {
    if (slot < 0) return;
    list[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    holes = true;
}

// Moves the live entries down in order and renumbers their slots: A, null, C becomes A in slot 0
// and C in slot 1. The writing position never overtakes the reading one, so the list can be
// changed in place.
void Engine::compactList(std::vector<Component*>& list, std::int32_t Component::*slot) {
    std::size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        c->*slot = static_cast<std::int32_t>(out);
        list[out++] = c;
    }
    list.resize(out);
}

void Engine::goLive(Scene& scene) {
    // Set before the hooks run, because setEnabled only stores the switch while a scene is not
    // live.
    scene.live_ = true;
    std::vector<SceneObject*> roots;
    for (auto& r : scene.roots_) roots.push_back(r.get());
    activateTrees(roots);
}

// ---------------------------------------------------------------------------
// Destruction

void Engine::queueDestroy(SceneObject& object) {
    // A second request changes nothing, nor does one for an object inside a tree already being
    // destroyed, since destroyTree sets this flag on every object it visits.
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    // With no frame or hook running nothing can be using the object, so it goes immediately;
    // otherwise it waits for applyDestructions.
    if (!inFrame_ && hookDepth_ == 0 && !shuttingDown_) {
        destroyTree(object);
        freeObject(object);
        return;
    }
    destroyQueue_.emplace_back(&object);
}

void Engine::applyDestructions() {
    if (shuttingDown_) return;
    // Destroy hooks may ask for further destructions, so batches are taken until the queue stays
    // empty.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<SceneObject>> batch;
        batch.swap(destroyQueue_);
        for (const Ref<SceneObject>& ref : batch) {
            SceneObject* o = ref.get();
            // A parent and its child may both be queued; once the parent's tree is freed, the
            // child's handle yields null.
            if (!o || o->destroying_) continue;
            destroyTree(*o);
            freeObject(*o);
        }
    }
}

// Runs the disable hooks first, then marks every object, then runs onDestroy parents first. The
// objects stay in memory throughout, so these hooks can still reach each other; the caller frees
// them.
void Engine::destroyTree(SceneObject& root) {
    if (root.destroying_) return;
    if (root.activeInHierarchy_) deactivateTree(root);
    std::vector<Ref<Component>> gathered;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        o->destroyPending_ = true;
        for (auto& c : o->components_) gathered.emplace_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (const Ref<Component>& ref : gathered) {
        Component* c = ref.get();
        if (!c) continue;
        c->destroying_ = true;
        c->stopAllSequences();
        removeFromList(updateList_, c->updateSlot_, updateHoles_);
        removeFromList(fixedList_, c->fixedUpdateSlot_, fixedHoles_);
        // A component that never woke gets no destroy hook.
        if (c->awoken_) guarded(*c, "onDestroy", [c] { c->onDestroy(); });
    }
}

void Engine::freeObject(SceneObject& object) {
    if (SceneObject* parent = object.parent_) {
        auto& siblings = parent->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == &object) {
                // Ownership is moved out before the erase, so the child list is already in order
                // when the destructors run.
                std::unique_ptr<SceneObject> gone = std::move(*it);
                siblings.erase(it);
                return;  // `gone` frees the tree here
            }
    } else {
        std::unique_ptr<SceneObject> gone = object.scene_->takeRoot(object);
    }
}

// Destroys from a copy of the root list, since hooks may change the original. Memory is freed only
// after the hooks of all the copied roots have run.
void Engine::unloadScene(Scene& scene) {
    std::vector<SceneObject*> roots;
    for (auto& r : scene.roots_) roots.push_back(r.get());
    for (SceneObject* r : roots) destroyTree(*r);
    scene.roots_.clear();
    scene.live_ = false;
}

// ---------------------------------------------------------------------------
// Finding objects and application events

void Engine::forEachLiveObject(const std::function<void(SceneObject&)>& fn) const {
    scenes_->persistentScene().forEachObject(fn);
    if (Scene* active = scenes_->activeScene()) active->forEachObject(fn);
}

// Reasons form a set: with "ad" and "call" both held, releasing "ad" leaves the application in the
// background until "call" is released too.
void Engine::setBackgrounded(std::string_view reason, bool held) {
    const auto it = std::find(backgroundReasons_.begin(), backgroundReasons_.end(), reason);
    if (held && it == backgroundReasons_.end()) backgroundReasons_.emplace_back(reason);
    else if (!held && it != backgroundReasons_.end()) backgroundReasons_.erase(it);
}

void Engine::setFocus(bool focus) {
    // Stored before anyone is told, so that listeners and hooks asking hasFocus() get the new
    // value. Signal listeners hear of it before the components.
    focus_ = focus;
    focusChanged.emit(focus);
    std::vector<Ref<Component>> targets;
    forEachLiveObject([&](SceneObject& o) {
        for (auto& c : o.components_)
            if ((c->hooks_ & HookFocus) && c->enabledState_) targets.emplace_back(c.get());
    });
    // A hook may disable or free a component later in the list, so each one is checked again just
    // before its call.
    for (const Ref<Component>& ref : targets)
        if (Component* c = ref.get(); c && c->enabledState_)
            guarded(*c, "onApplicationFocus", [c, focus] { c->onApplicationFocus(focus); });
}

// Works like setFocus: listeners first, then the enabled components that override the hook, from a
// gathered list.
void Engine::raiseLowMemory() {
    lowMemory.emit();
    std::vector<Ref<Component>> targets;
    forEachLiveObject([&](SceneObject& o) {
        for (auto& c : o.components_)
            if ((c->hooks_ & HookLowMemory) && c->enabledState_) targets.emplace_back(c.get());
    });
    for (const Ref<Component>& ref : targets)
        if (Component* c = ref.get(); c && c->enabledState_) guarded(*c, "onLowMemory", [c] { c->onLowMemory(); });
}

}  // namespace yt
