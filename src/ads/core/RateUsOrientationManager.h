// RateUsOrientationManager: shows the rating dialog laid out for the screen:
// the portrait one on an upright screen, the landscape one otherwise.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class RateUsOrientationManager final : public Component {
public:
    Ref<SceneObject> LandscapeDialog;
    Ref<SceneObject> PortraitDialog;

    void onEnable() override;

    static void describe(TypeBuilder<RateUsOrientationManager>& t);
};

}  // namespace yt
