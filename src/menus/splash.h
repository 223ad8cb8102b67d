// splash: the component of the first scene; it starts the ad layer and does
// nothing else (the app-open ads move the game on to the main menu).
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class splash final : public Component {
public:
    void start() override;
    static void describe(TypeBuilder<splash>&) {}
};

}  // namespace yt
