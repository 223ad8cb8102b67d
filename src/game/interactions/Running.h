// Running: a figure running its route of waypoints in a loop, for ever.
#pragma once

#include <cstdint>

#include "game/level/Switches.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Running final : public Component {
public:
    ObjectList wayPoints;
    std::int32_t current = 0;
    float speed = 0;
    float radius = 1;

    void update() override;

    static void describe(TypeBuilder<Running>& t);

private:
    bool reportedRoute_ = false;
};

}  // namespace yt
