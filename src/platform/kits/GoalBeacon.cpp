#include "platform/kits/GoalBeacon.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Emitter.h"

namespace yt {

// Placed when it comes on too, so its first drawn frame is on the goal.
void GoalBeacon::onEnable() { follow(); }

void GoalBeacon::update() { follow(); }

SceneObject* GoalBeacon::goal() const {
    for (auto g = goals.rbegin(); g != goals.rend(); ++g)
        if (SceneObject* o = g->get(); o && o->activeInHierarchy()) return o;
    return nullptr;
}

void GoalBeacon::follow() {
    SceneObject* next = goal();
    if (next) object().transform().setPosition(next->transform().position());
    if (Emitter* light = object().getComponent<Emitter>()) light->setEnabled(next != nullptr);
}

void GoalBeacon::describe(TypeBuilder<GoalBeacon>& t) { t.field("goals", &GoalBeacon::goals); }

}  // namespace yt
