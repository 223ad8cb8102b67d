#include "app/desktop/GameScreen.h"

#include <algorithm>

#include "app/desktop/AltimeterGauge.h"

#include "game/level/GameManager.h"
#include "menus/MainMenuManager.h"
#include "menus/SettingsPanel.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace yt {

namespace {
// Presses a button of the active scene, as a click on it would.
bool press(Engine& engine, const char* path) {
    Scene* scene = engine.scenes().activeScene();
    SceneObject* o = scene ? scene->find(path) : nullptr;
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->click();
}

bool on(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
}  // namespace

void GameScreen::draw(Painter& painter, Engine& engine, bool worldBehind) {
    const bool inLevel = GameManager::instance() != nullptr;
    if (worldBehind) {
        painter.clear(Color{0, 0, 0, 0});
    } else {
        painter.clear(Color{0.08f, 0.2f, 0.36f, 1});
        if (inLevel) world_.draw(painter, engine);
    }
    // The card and the services' screens are the platform's own, not the
    // game's 1280x720 layout: they keep their size by the shorter side.
    const float deviceScale = InterfaceView::deviceScale(painter.size());
    if (inLevel) {
        world_.drawCutScene(painter, engine, deviceScale);
        // Under the interface, so a pause or win panel covers it.
        AltimeterGauge::draw(painter, engine, deviceScale);
    }
    const GameManager* gm = GameManager::instance();
    interface_.draw(
        painter, engine,
        [&](SceneObject& o, const RectF& r) {
            // The minimap display shows the world around the player.
            if (!gm || gm->Map.get() != &o) return false;
            world_.drawMap(painter, engine, r, 320);
            return true;
        },
        focusing(engine));
    overlay_.draw(painter, engine, deviceScale);
    if (!notice_.empty()) {
        const Vector2 size = painter.size();
        const float pixels = std::max(18 * deviceScale, InterfaceView::smallestText(size));
        const RectF band{size.x * 0.03f, 8 * deviceScale, size.x * 0.94f, pixels * 2.8f + 12 * deviceScale};
        painter.fillRect(band, Color{0.35f, 0.05f, 0.06f, 0.92f});
        painter.outline(band, Color{1, 0.8f, 0.3f, 1}, std::max(1.0f, 1.5f * deviceScale));
        painter.text(notice_, {band.x + 14 * deviceScale, band.y, band.w - 28 * deviceScale, band.h}, pixels, Color::white());
    }
}

void GameScreen::pointerDown(Engine& engine, Vector2 at) {
    if (overlay_.pointerDown(engine, at)) return;
    interface_.pointerDown(at);
}

bool GameScreen::focusing(Engine& engine) const {
    if (overlay_.modal(engine)) return false;
    const GameManager* gm = GameManager::instance();
    if (!gm) return true;
    return SettingsPanel::openIn(engine) || on(gm->Pause_Panel) || on(gm->Win_Panel) || on(gm->Fail_Panel) ||
           on(gm->objectivePanel);
}

void GameScreen::command(Engine& engine, Command command) {
    if (overlay_.modal(engine)) {
        if (command == Command::Press) overlay_.pressDefault(engine);
        if (command == Command::Back || command == Command::Pause) overlay_.dismiss(engine);
        return;
    }
    InterfaceFocus& focus = interface_.focus();
    switch (command) {
    case Command::Up: focus.move({0, -1}); return;
    case Command::Down: focus.move({0, 1}); return;
    case Command::Left:
        if (!focus.nudge(-1)) focus.move({-1, 0});
        return;
    case Command::Right:
        if (!focus.nudge(1)) focus.move({1, 0});
        return;
    case Command::Press: focus.press(); return;
    case Command::Back:
    case Command::Pause: break;
    }
    // A settings panel closes first, wherever it was opened from.
    if (SettingsPanel* settings = SettingsPanel::openIn(engine)) {
        settings->Close();
        return;
    }
    if (GameManager* gm = GameManager::instance()) {
        // Paused, the level goes on; the pause control stays active under the pause panel.
        if (on(gm->Pause_Panel)) press(engine, "Canvas/Pause_Panel/Resume");
        else if (command == Command::Pause) press(engine, "Canvas/TopBar/PauseBtn");
        return;
    }
    // In the main menu, what each panel's back control does.
    if (command == Command::Back)
        if (MainMenuManager* menu = MainMenuManager::main()) menu->Back();
}

}  // namespace yt
