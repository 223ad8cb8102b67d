#include "platform/kits/MiniMap.h"

#include "platform/core/SceneObject.h"

namespace yt {

void MiniMap::update() {
    const SceneObject* followed = target.get();
    if (!followed) return;
    const Vector3 at = followed->transform().position();
    object().transform().setPosition({at.x, at.y + height, at.z});
}

void MiniMap::describe(TypeBuilder<MiniMap>& t) {
    t.field("target", &MiniMap::target).field("height", &MiniMap::height);
}

}  // namespace yt
