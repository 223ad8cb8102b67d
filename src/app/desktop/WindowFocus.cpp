#include "app/desktop/WindowFocus.h"

#include "platform/core/Engine.h"

namespace yt {

void WindowFocus::handle(Engine& engine, const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        // As on a phone: the focus hook first, then the background.
        engine.setFocus(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
    default: return;
    }
    engine.setBackgrounded(kReason, !focused_ || minimised_);
    // Back in the foreground before the hook, which may put an app-open ad in front again.
    if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.setFocus(true);
}

}  // namespace yt
