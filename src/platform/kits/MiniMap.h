// MiniMap: the minimap kit's camera. It hangs above its target, looking down,
// so the map display shows the ground around whatever the player drives.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace yt {

class MiniMap final : public Component {
public:
    Ref<SceneObject> target;  // what the map is centred on
    float height = 60;        // above the target

    void update() override;

    static void describe(TypeBuilder<MiniMap>& t);
};

}  // namespace yt
