// The gameplay scene of the content, loaded on a chosen mode and level, for
// tests of level play. Without settleInMainMenu() first there is no ad layer
// (its calls are skipped); with it, the facade is up as in a real run.
#pragma once

#include <stdexcept>
#include <string>

#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "game/level/SavedProgress.h"
#include "platform/store/SettingsStore.h"
#include "support/AdLayerFixture.h"

namespace yt::test {

class GamePlayTest : public AdLayerTest {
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

    // The object at `path` in the active scene (or the survivors).
    SceneObject& at(const std::string& path) {
        if (SceneObject* o = engine.scenes().activeScene()->find(path)) return *o;
        if (SceneObject* o = engine.scenes().persistentScene().find(path)) return *o;
        throw std::runtime_error("no object at '" + path + "'");
    }
    bool active(const std::string& path) { return at(path).activeInHierarchy(); }

    // Runs frames until `seconds` of game time have passed since the setup.
    void runSinceSetup(double seconds) {
        while (!Time::reached(engine.time().time(), setupAt + seconds)) frames(1);
    }
};

}  // namespace yt::test
