// MiniMap: the minimap kit's camera. It hangs above its target, looking down,
// so the map display shows the ground around whatever the player drives. A
// goal beyond the map's edge is shown on the edge, in the goal's direction.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class MiniMap final : public Component {
public:
    Ref<SceneObject> target;  // what the map is centred on
    float height = 60;        // above the target

    void update() override;

    // Where the map marks a goal lying `offset` from its centre (x east, y
    // north, world units) on a map reaching `halfSize` from its centre each
    // way: at the goal while it is on the map, else on the edge, `inset` in
    // from it, on the line from the centre to the goal.
    struct Mark {
        Vector2 at;
        bool onEdge = false;
    };
    static Mark markOf(Vector2 offset, Vector2 halfSize, float inset);

    static void describe(TypeBuilder<MiniMap>& t);
};

}  // namespace yt
