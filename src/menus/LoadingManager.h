// LoadingManager: a loading panel. Activated, it shows the large banner and
// fills its bar over `loadingTime` seconds of scaled time, then opens the next
// panel or loads a scene by name.
#pragma once

#include "menus/all_Scene.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Slider;

class LoadingManager final : public Component {
public:
    float loadingTime = 3;
    float currentTime = 0;
    Ref<Slider> loadingSlider;
    all_Scene nextScene = all_Scene::MainMenu;
    bool isNextPanel = false;
    Ref<SceneObject> nextPanel;
    Ref<SceneObject> previousPanel;
    bool isLoading = false;

    void onEnable() override;
    void update() override;
    void onDisable() override;

    static void describe(TypeBuilder<LoadingManager>& t);
};

}  // namespace yt
