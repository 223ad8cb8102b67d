// Icon: a small picture of the interface, drawn by the front end from shapes
// in its object's layout rectangle (as large as the rectangle's shorter
// side, centred): a coin beside a coin count, a clock beside a time. Like
// Model, it is drawn only; nothing in the game reads it.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

enum class IconName { Coin, Clock };

class Icon final : public Component {
public:
    IconName name = IconName::Coin;

    static void describe(TypeBuilder<Icon>& t);
};

}  // namespace yt
