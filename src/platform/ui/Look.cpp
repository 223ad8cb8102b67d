/*
 * Registers the drawing settings under their scene names, with each shape's spelling tied to its
 * LookShape value. A shape added to the enum needs an entry here too.
 */
#include "platform/ui/Look.h"

namespace yt {

void Look::describe(TypeBuilder<Look>& t) {
    t.enumField("shape", &Look::shape,
                {{"box", LookShape::Box},
                 {"circle", LookShape::Circle},
                 {"house", LookShape::House},
                 {"arrow", LookShape::Arrow},
                 {"road", LookShape::Road}})
        .field("color", &Look::color)
        .field("size", &Look::size)
        .field("label", &Look::label)
        .field("pointsAt", &Look::pointsAt)
        .field("layer", &Look::layer);
}

}  // namespace yt
