/*
 * Turns scene names into running scenes through a map of builders. Requests made during a frame or
 * while another load is being set up wait in a queue, which the end-of-frame pass splits into due
 * and waiting ones; other plain loads are applied on the spot. Applying one builds the new scene,
 * unloads the old one, makes the new one live and announces it. Background loads share a progress
 * record with their caller.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace yt {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), persistent_(std::make_unique<Scene>(engine, "DontDestroyOnLoad")) {
    persistent_->live_ = true;
}

SceneManager::~SceneManager() = default;

// Registering a name again replaces its earlier builder.
void SceneManager::registerScene(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::hasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> out;
    for (const auto& [name, b] : builders_) out.push_back(name);
    return out;
}

std::string SceneManager::activeSceneName() const { return active_ ? active_->name() : std::string(); }

void SceneManager::load(std::string name) {
    Request r{std::move(name), nullptr};
    // While a scene is being set up, applying_ sends a nested load to the queue, so it cannot swap
    // active_ underneath the outer one.
    if (!engine_.inFrame() && !applying_) {
        apply(r);
        return;
    }
    pending_.push_back(std::move(r));
}

std::shared_ptr<const AsyncLoad> SceneManager::loadAsync(std::string name) {
    auto op = std::make_shared<AsyncLoad>();
    op->sceneName = name;
    op->startedAt = engine_.time().realTime();
    op->startedFrame = engine_.time().frameCount();
    // The queue and the caller share op, so progress written here shows through the caller's const
    // view.
    pending_.push_back({std::move(name), op});
    return op;
}

void SceneManager::applyDue() {
    if (pending_.empty()) return;
    const double now = engine_.time().realTime();
    const auto frame = engine_.time().frameCount();
    std::vector<Request> due;
    std::vector<Request> waiting;
    for (Request& r : pending_) {
        if (!r.async) {
            due.push_back(std::move(r));
            continue;
        }
        const double elapsed = now - r.async->startedAt;
        // A background load always finishes on a later frame than it was asked on.
        if (frame > r.async->startedFrame && Time::reached(elapsed, backgroundLoadTime_)) {
            due.push_back(std::move(r));
        } else {
            // Capped at 0.9, since 1 is set only once the scene is in place: with 0.1 s to wait,
            // 0.05 s elapsed gives 0.5 and 0.095 s gives 0.9.
            r.async->progress = backgroundLoadTime_ > 0
                                    ? static_cast<float>(std::clamp(elapsed / backgroundLoadTime_, 0.0, 0.9))
                                    : 0.9f;
            waiting.push_back(std::move(r));
        }
    }
    // Must come before the applying, because builders and hooks may queue further loads, which
    // this assignment would otherwise wipe out.
    pending_ = std::move(waiting);
    for (const Request& r : due) apply(r);
}

void SceneManager::apply(const Request& request) {
    applying_ = true;
    auto fail = [&](const std::string& why) {
        engine_.log().error(fmt::format("Cannot load scene '{}': {}", request.name, why));
        if (request.async) {
            request.async->isDone = true;
            request.async->failed = true;
        }
        applying_ = false;
    };
    auto it = builders_.find(request.name);
    if (it == builders_.end()) return fail("no scene is known by that name");

    // Build the whole new scene before touching the old one, so a scene that
    // fails to build leaves the running game as it was.
    auto fresh = std::make_unique<Scene>(engine_, request.name);
    std::string error;
    bool ok = false;
    try {
        ok = it->second(*fresh, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!ok) return fail(error.empty() ? "its builder failed" : error);

    // Destructions asked for while the scene is set up and announced wait until
    // all of that is done, as they would inside a frame.
    engine_.enterHookScope();
    if (active_) {
        // Emptying active_ first means activeScene() returns null to whatever runs during the
        // unload.
        std::unique_ptr<Scene> old = std::move(active_);
        engine_.unloadScene(*old);
    }
    active_ = std::move(fresh);
    engine_.goLive(*active_);
    if (request.async) {
        request.async->progress = 1;
        request.async->isDone = true;
    }
    applying_ = false;
    sceneLoaded.emit(*active_);
    engine_.leaveHookScope();
    // Loads asked for by the new scene's hooks while it was being set up.
    if (!engine_.inFrame()) {
        // Collected before the first is applied, since apply changes pending_ itself and would
        // invalidate the iterator. Background loads stay queued for applyDue.
        std::vector<Request> immediate;
        for (auto rit = pending_.begin(); rit != pending_.end();) {
            if (!rit->async) {
                immediate.push_back(std::move(*rit));
                rit = pending_.erase(rit);
            } else {
                ++rit;
            }
        }
        for (const Request& r : immediate) apply(r);
    }
}

void SceneManager::unloadAll() {
    pending_.clear();
    if (active_) {
        std::unique_ptr<Scene> old = std::move(active_);
        engine_.unloadScene(*old);
    }
    // The persistent scene goes last and its Scene object is kept, so persistentScene() still
    // refers to something.
    engine_.unloadScene(*persistent_);
}

}  // namespace yt
