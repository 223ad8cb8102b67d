// Image: an interface element that shows a sprite, tinted by a colour.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Color.h"
#include "platform/ui/Sprite.h"

namespace yt {

class Image final : public Component {
public:
    Sprite sprite;
    Color color = Color::white();

    static void describe(TypeBuilder<Image>& t);
};

}  // namespace yt
