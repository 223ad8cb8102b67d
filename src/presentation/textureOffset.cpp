#include "presentation/textureOffset.h"

#include "platform/core/Engine.h"
#include "platform/ui/Renderer.h"

namespace yt {

void textureOffset::start() { rend = object().getComponent<Renderer>(); }

void textureOffset::update() {
    // From the absolute game time, not accumulated, so it never drifts.
    if (Renderer* r = rend.get())
        r->material().setTextureOffset("_MainTex", {static_cast<float>(engine().time().time()) * scrollSpeed, 0});
}

void textureOffset::describe(TypeBuilder<textureOffset>& t) {
    t.field("rend", &textureOffset::rend).field("scrollSpeed", &textureOffset::scrollSpeed);
}

}  // namespace yt
