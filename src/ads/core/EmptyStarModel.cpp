/*
 * Ties a star's own button to the rating dialog: the click handler is attached while the component
 * is enabled and detached through the saved listener id on disable, so enabling it again does not
 * stack a second handler.
 */
#include "ads/core/EmptyStarModel.h"

#include "ads/core/RateUSManager.h"
#include "platform/core/Callback.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace yt {

void EmptyStarModel::onEnable() {
    if (Button* b = object().getComponent<Button>()) listener_ = b->addListener(bindMethod(this, &EmptyStarModel::onRateClicked));
}

void EmptyStarModel::onDisable() {
    if (Button* b = object().getComponent<Button>()) b->removeListener(listener_);
    listener_ = 0;
}

void EmptyStarModel::onRateClicked() {
    // A click with no dialog behind the reference is ignored.
    if (RateUSManager* m = manager.get()) m->onRateClicked(currentIndex);
}

void EmptyStarModel::describe(TypeBuilder<EmptyStarModel>& t) {
    t.field("manager", &EmptyStarModel::manager)
        .field("currentIndex", &EmptyStarModel::currentIndex)
        .operation("onRateClicked", &EmptyStarModel::onRateClicked);
}

}  // namespace yt
