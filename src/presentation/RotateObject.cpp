/*
 * Turns the object each frame by its rate times the real time elapsed, so the speed of turning
 * does not depend on the frame rate.
 */
#include "presentation/RotateObject.h"

#include "platform/core/Engine.h"

namespace yt {

void RotateObject::update() {
    const auto u = static_cast<float>(engine().time().unscaledDeltaTime());
    // With y at 90 and speed at 2, a frame of 0.05 s turns it 9 degrees about y.
    object().transform().rotate({x * speed * u, y * speed * u, z * speed * u});
}

void RotateObject::describe(TypeBuilder<RotateObject>& t) {
    t.field("x", &RotateObject::x).field("y", &RotateObject::y).field("z", &RotateObject::z).field("speed",
                                                                                                  &RotateObject::speed);
}

}  // namespace yt
