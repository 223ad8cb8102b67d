// Look: how the desktop front end draws a scene object in the world, seen
// from above: a shape in a colour, its size on the ground, an optional short
// label, and for an arrow what it points at. Objects without a Look are not
// drawn. Roads are drawn first, then everything else by `layer`.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Color.h"

namespace yt {

enum class LookShape { Box = 0, Circle = 1, House = 2, Arrow = 3, Road = 4 };

class Look final : public Component {
public:
    LookShape shape = LookShape::Box;
    Color color = Color::white();
    Vector2 size{2, 2};  // across (x) and along (z), world units; a road's width and length
    std::string label;
    Ref<SceneObject> pointsAt;  // an arrow's target
    int layer = 1;

    static void describe(TypeBuilder<Look>& t);
};

// Caption: what a cut-scene shows: while its object is active, the desktop
// front end puts this text up as a card over the world.
class Caption final : public Component {
public:
    std::string text;

    static void describe(TypeBuilder<Caption>& t) { t.field("text", &Caption::text); }
};

}  // namespace yt
