/*
 * Exposes the two view angles by name, and answers by a walk up the parents whether an object lies
 * under a Preview.
 */
#include "platform/ui/Preview.h"

#include "platform/core/SceneObject.h"

namespace yt {

void Preview::describe(TypeBuilder<Preview>& t) { t.field("pitch", &Preview::pitch).field("yaw", &Preview::yaw); }

bool Preview::holds(const SceneObject& object) {
    // Starts at the parent, so the object carrying the Preview does not count as held by it.
    for (const SceneObject* p = object.parent(); p; p = p->parent())
        if (p->getComponent<Preview>()) return true;
    return false;
}

}  // namespace yt
