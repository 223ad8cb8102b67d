// textureOffset: scrolls the main texture of its object's surface on game
// time (snow drifting across a sign, say); it stops while the game is paused.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Renderer;

class textureOffset final : public Component {
public:
    Ref<Renderer> rend;        // found before the first frame
    float scrollSpeed = -0.1f;  // texture widths per second

    void start() override;
    void update() override;

    static void describe(TypeBuilder<textureOffset>& t);
};

}  // namespace yt
