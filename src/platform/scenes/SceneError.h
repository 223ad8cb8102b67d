// SceneError: one problem in a scene file: the file, the place in it (an
// object path with a component and field, or a line and column for JSON
// syntax) and what was expected.
#pragma once

#include <string>
#include <vector>

namespace yt {

struct SceneError {
    std::string file;
    std::string place;
    std::string message;

    // "content/scenes/Menu.json: Canvas/Play: Button.onClick[0]: MainMenuManager has no operation 'Ply'"
    std::string toString() const;
};

using SceneErrors = std::vector<SceneError>;

}  // namespace yt
