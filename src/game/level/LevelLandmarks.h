// LevelLandmarks: on the gameplay scene's landmarks root, whose children are
// the modes' groups ("Sledge", "Racing", "Truck", "Fly"), each of "Level 0"
// to "Level 9". When the scene is built it keeps on only the group of the
// level being played (the selected mode's current-level key, as the level
// controller reads it): the others are far away and would cost every frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class LevelLandmarks final : public Component {
public:
    void awake() override;

    static void describe(TypeBuilder<LevelLandmarks>& t);
};

}  // namespace yt
