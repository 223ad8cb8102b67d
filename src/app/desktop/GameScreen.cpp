#include "app/desktop/GameScreen.h"

#include "game/level/GameManager.h"
#include "platform/core/Engine.h"

namespace yt {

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
    if (inLevel) world_.drawCutScene(painter, engine, deviceScale);
    const GameManager* gm = GameManager::instance();
    interface_.draw(painter, engine, [&](SceneObject& o, const RectF& r) {
        // The minimap display shows the world around the player.
        if (!gm || gm->Map.get() != &o) return false;
        world_.drawMap(painter, engine, r, 320);
        return true;
    });
    overlay_.draw(painter, engine, deviceScale);
}

void GameScreen::pointerDown(Engine& engine, Vector2 at) {
    if (overlay_.pointerDown(engine, at)) return;
    interface_.pointerDown(at);
}

}  // namespace yt
