// Preview: a 3D picture inside an interface element: the Models of the
// objects under it are drawn in its layout rectangle, over the interface,
// as on a turntable: seen a little from above and from the front right,
// framed to fit the rectangle. The element's own rotation (a RotateObject on
// it) turns them about their middle; their local placements under it place
// them (two sledges side by side). Drawn only: they never show in the world.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Preview final : public Component {
public:
    float pitch = 18;  // degrees looked down at the models
    float yaw = 35;    // degrees round from their front, to their right

    // Whether `object` stands under a preview, so is drawn by it and is no
    // part of the world (nor of the town laid out round the world's things).
    static bool holds(const SceneObject& object);

    static void describe(TypeBuilder<Preview>& t);
};

}  // namespace yt
