// ModeTitle: a title that names the mode the player chose (the level panel's
// "Sledge — choose a level"). It writes its object's Text with the text set
// for the selected mode whenever it comes on and while it is on; a mode
// without a text leaves the Text as it is.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class ModeTitle final : public Component {
public:
    std::string sledge, truck, fly, racing;

    void onEnable() override { show(); }
    void update() override { show(); }

    static void describe(TypeBuilder<ModeTitle>& t);

private:
    void show();
};

}  // namespace yt
