// InstallButtonAnimation: makes its object pulse like a cross-promotion icon.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class InstallButtonAnimation final : public Component {
public:
    float scale = 1;
    bool tempFlag = false;

    void update() override;
    void onDisable() override { scale = 1; }

    static void describe(TypeBuilder<InstallButtonAnimation>& t);
};

}  // namespace yt
