// RotateObject: spins its object about its own axes, on real time, so it
// keeps turning while the game is paused.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class RotateObject final : public Component {
public:
    float x = 0, y = 0, z = 0;  // degrees per second per unit of speed
    float speed = 0;

    void update() override;

    static void describe(TypeBuilder<RotateObject>& t);
};

}  // namespace yt
