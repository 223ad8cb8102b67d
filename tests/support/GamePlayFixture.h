// The gameplay scene of the content, loaded on a chosen mode and level, for
// tests of level play. Without settleInMainMenu() first there is no ad layer
// (its calls are skipped); with it, the facade is up as in a real run.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "game/level/SavedProgress.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "support/ContentFixture.h"

namespace yt::test {

class GamePlayTest : public ContentTest {
protected:
    SettingsStore& prefs() { return SettingsStore::of(engine); }

    // Writes the level's key, selects the mode and loads the gameplay scene;
    // its components are created but the setup has not run yet.
    GameManager& load(AvailableMode mode, int level) {
        prefs().setInt(SavedProgress::of(mode).currentLevel, level);
        ModeSelection::selectedMode = mode;
        engine.scenes().load("GamePlay");
        GameManager* gm = GameManager::instance();
        if (!gm) throw std::runtime_error("the gameplay scene has no level controller");
        return *gm;
    }
    // As load(), then runs the first frame: the level setup.
    GameManager& play(AvailableMode mode, int level) {
        GameManager& gm = load(mode, level);
        frames(1);
        setupAt = engine.time().time();
        return gm;
    }
    double setupAt = 0;  // game time of the setup frame

private:
    std::unique_ptr<Scene> probes_;  // colliders outside every scene the game sees
    std::map<std::string, Collider*> probeByTag_;

protected:

    // A level in play: the objective closed and Santa at the wheel (in fly
    // mode, flying); the level's content is switched on.
    GameManager& boarded(AvailableMode mode, int level) {
        GameManager& gm = play(mode, level);
        runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
        gm.HideObjective();
        if (gm.count == 1) gm.HideObjective();  // a two-page truck objective
        // No player: the level never set up (something held the game, such as an ad left on screen).
        if (!gm.player) throw std::runtime_error("the level has no player to board");
        if (mode == AvailableMode::SLEDGE_MODE || mode == AvailableMode::TRUCK_MODE)
            stay(gm.player->path() + "/Boarding");
        frames(1);  // the first frame of the level's stages
        return gm;
    }

    // The object at `path` in the active scene (or the survivors).
    SceneObject& at(const std::string& path) {
        if (SceneObject* o = engine.scenes().activeScene()->find(path)) return *o;
        if (SceneObject* o = engine.scenes().persistentScene().find(path)) return *o;
        throw std::runtime_error("no object at '" + path + "'");
    }
    bool active(const std::string& path) { return at(path).activeInHierarchy(); }

    // A collider tagged `tag` enters (or stays in) the trigger volume at `path`
    // at the next physics step. The five frames run here hold that step and
    // the first frame of whatever it switched on (the gameplay scene steps
    // physics every 0.0334 s: at most three frames of 1/60 s apart).
    void enter(const std::string& path, const std::string& tag = "Player") { touch(path, tag, true); }
    void stay(const std::string& path, const std::string& tag = "Player") { touch(path, tag, false); }
    void touch(const std::string& path, const std::string& tag, bool entering) {
        Collider* volume = nullptr;
        for (Collider* c : at(path).getComponents<Collider>())
            if (c->isTrigger) volume = c;
        if (!volume) throw std::runtime_error("no trigger volume at '" + path + "'");
        if (!probes_) probes_ = std::make_unique<Scene>(engine, "Probes");
        Collider*& probe = probeByTag_[tag];
        if (!probe) {
            SceneObject& o = probes_->createObject("Probe " + tag);
            o.setTag(tag);
            probe = &o.addComponent<SphereCollider>();
        }
        if (entering) PhysicsWorld::of(engine).injectEnter(*volume, *probe);
        else PhysicsWorld::of(engine).injectStay(*volume, *probe);
        frames(5);
    }

    // Runs frames until `seconds` of game time have passed since the setup.
    void runSinceSetup(double seconds) {
        while (!Time::reached(engine.time().time(), setupAt + seconds)) frames(1);
    }
};

}  // namespace yt::test
