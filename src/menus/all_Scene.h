// all_Scene: the scenes a loading panel can load; a value's name is the name
// of its scene.
#pragma once

namespace yt {

enum class all_Scene { MainMenu = 0, GamePlay = 1 };

inline const char* sceneName(all_Scene s) { return s == all_Scene::MainMenu ? "MainMenu" : "GamePlay"; }

}  // namespace yt
