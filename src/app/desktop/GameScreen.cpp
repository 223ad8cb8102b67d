#include "app/desktop/GameScreen.h"

#include <algorithm>

#include "app/AdInspector.h"
#include "app/desktop/AltimeterGauge.h"

#include "ads/core/CSUtility.h"
#include "game/level/GameManager.h"
#include "menus/MainMenuManager.h"
#include "menus/PlayerSettings.h"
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

// The ad layer's own full-screen panel (the cross-promotion interstitial),
// when it is up. Like the services' full-screen ads it takes every key.
CSUtility* panelUp() {
    CSUtility* facade = CSUtility::Instance();
    return facade && on(facade->CPInter) ? facade : nullptr;
}

// Presses the panel's close control, once it shows (after its countdown).
void closePanel(CSUtility& facade) {
    Button* close = facade.CPAdClose.get();
    if (close && close->object().activeInHierarchy()) close->click();
}
}  // namespace

bool GameScreen::modal(Engine& engine) const {
    return overlay_.modal(engine) || panelUp() || AdInspector::of(engine).open();
}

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
    interface_.showTouchPads(touchPadsShown(engine));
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
    inspector_.draw(painter, engine, deviceScale);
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
    if (inspector_.pointerDown(engine, at)) return;
    if (overlay_.pointerDown(engine, at)) return;
    interface_.pointerDown(at);
    if (interface_.holdingTouchPad()) touchInput_ = true;
}

bool GameScreen::touchPadsShown(Engine& engine) const {
    switch (PlayerSettings::of(engine).get(PlayerSettings::kTouchPads)) {
    case PlayerSettings::kTouchPadsOn: return true;
    case PlayerSettings::kTouchPadsOff: return false;
    default: return touchInput_;
    }
}

bool GameScreen::focusing(Engine& engine) const {
    if (overlay_.modal(engine)) return false;
    if (panelUp()) return true;
    const GameManager* gm = GameManager::instance();
    if (!gm) return true;
    return SettingsPanel::openIn(engine) || on(gm->Pause_Panel) || on(gm->Win_Panel) || on(gm->Fail_Panel) ||
           on(gm->objectivePanel);
}

void GameScreen::command(Engine& engine, Command command) {
    // The inspector over everything: it takes the keys while it is up.
    if (inspector_.command(engine, command)) return;
    if (overlay_.modal(engine)) {
        if (command == Command::Press) overlay_.pressDefault(engine);
        if (command == Command::Left || command == Command::Up) overlay_.moveChoice(-1);
        if (command == Command::Right || command == Command::Down) overlay_.moveChoice(1);
        if (command == Command::Back || command == Command::Pause) overlay_.dismiss(engine);
        return;
    }
    // Nothing reaches what is behind the panel: Enter, Escape and B close it
    // once it may be closed; the arrows and the game's keys do nothing.
    if (CSUtility* facade = panelUp()) {
        if (command == Command::Press || command == Command::Back || command == Command::Pause) closePanel(*facade);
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
    case Command::Pause:
    case Command::Inspector: break;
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
