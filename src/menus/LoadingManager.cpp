/*
 * Adds up frame time until loadingTime is reached, then either swaps panels or asks for a scene
 * load. onEnable restarts the count, update advances it, and isLoading stops update once the move
 * is made, until the panel is enabled again.
 */
#include "menus/LoadingManager.h"

#include "ads/core/CSUtility.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"

namespace yt {

void LoadingManager::onEnable() {
    if (CSUtility* facade = CSUtility::Instance()) facade->showBigBanner(AdPosition::BottomLeft);
    currentTime = 0;
    isLoading = false;
}

void LoadingManager::update() {
    if (isLoading) return;
    // The bar shows the time reached at the end of the previous frame.
    if (Slider* bar = loadingSlider.get()) bar->setValue(loadingTime > 0 ? currentTime / loadingTime : 1.0f);
    currentTime += static_cast<float>(engine().time().deltaTime());
    // Summed frame times fall a hair short of a round total; allow for it.
    constexpr float kRounding = 1e-4f;
    // With loadingTime 3 a sum of 2.99995 is enough, as 3.00005 is not below 3. A loadingTime of 0
    // finishes on the first update.
    if (currentTime + kRounding < loadingTime) return;
    if (isNextPanel) {
        if (SceneObject* next = nextPanel.get()) next->setActive(true);
        if (SceneObject* previous = previousPanel.get()) previous->setActive(false);
        object().setActive(false);
    } else {
        engine().scenes().loadAsync(sceneName(nextScene));
    }
    // The scene load is asynchronous, so update may run again before it ends; without the flag it
    // would ask for the load anew each frame.
    isLoading = true;
}

void LoadingManager::onDisable() {
    if (CSUtility* facade = CSUtility::Instance()) facade->hideBigBanner();
    // If a parent was switched off, this turns the panel's own object off too, so it does not
    // return with the parent.
    object().setActive(false);
    isLoading = true;
}

void LoadingManager::describe(TypeBuilder<LoadingManager>& t) {
    t.field("loadingTime", &LoadingManager::loadingTime)
        .field("currentTime", &LoadingManager::currentTime)
        .field("loadingSlider", &LoadingManager::loadingSlider)
        .enumField("nextScene", &LoadingManager::nextScene,
                   {{"MainMenu", all_Scene::MainMenu}, {"GamePlay", all_Scene::GamePlay}})
        .field("isNextPanel", &LoadingManager::isNextPanel)
        .field("nextPanel", &LoadingManager::nextPanel)
        .field("previousPanel", &LoadingManager::previousPanel)
        .field("isLoading", &LoadingManager::isLoading);
}

}  // namespace yt
