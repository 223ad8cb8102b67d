#include "app/desktop/KeyboardInput.h"

#include <cmath>

#include "game/level/GameManager.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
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
}  // namespace

void KeyboardInput::keyDown(Engine& engine, SDL_Keycode key) {
    if (key != SDLK_ESCAPE) return;
    if (GameManager* gm = GameManager::instance()) {
        // Paused, Escape resumes; the pause control stays active under the pause panel.
        const SceneObject* paused = gm->Pause_Panel.get();
        if (paused && paused->activeInHierarchy()) press(engine, "Canvas/Pause_Panel/Resume");
        else press(engine, "Canvas/TopBar/PauseBtn");
        return;
    }
    // In the main menu, what each panel's back control does.
    if (MainMenuManager* menu = MainMenuManager::main()) menu->Back();
}

void KeyboardInput::update(Engine& engine, bool modal) {
    ControlInput& in = ControlInput::of(engine);
    in.release();
    if (modal) return;
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    const float up = (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W]) ? 1.0f : 0.0f;
    const float down = (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S]) ? 1.0f : 0.0f;
    const float left = (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A]) ? 1.0f : 0.0f;
    const float right = (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D]) ? 1.0f : 0.0f;
    in.throttle = up;
    in.brake = std::max(down, k[SDL_SCANCODE_SPACE] ? 1.0f : 0.0f);
    in.steer = right - left;
    Vector2 direction{right - left, up - down};
    if (const float length = direction.length(); length > 1) direction = direction * (1 / length);
    in.walk = direction;
    in.fly = direction;
    in.lift = (k[SDL_SCANCODE_E] ? 1.0f : 0.0f) - (k[SDL_SCANCODE_Q] ? 1.0f : 0.0f);
}

}  // namespace yt
