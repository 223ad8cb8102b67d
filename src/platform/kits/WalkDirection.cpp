/*
 * Takes the camera heading on the first push past 0.001 and reuses it until a centred stick clears
 * it.
 */
#include "platform/kits/WalkDirection.h"

#include "platform/kits/ControlInput.h"
#include "platform/kits/FollowCamera.h"

namespace yt {

Vector2 WalkDirection::toWorld(Engine& engine, Vector2 seen) {
    if (seen.length() < 1e-3f) {
        view_.reset();
        return {};
    }
    if (!view_) view_ = FollowCamera::viewHeading(engine);
    return ControlInput::fromView(seen, *view_);
}

}  // namespace yt
