// WindowFocus: the window losing the focus or being minimised stands the game
// still, as a phone's background does (the same mechanism as a full-screen
// ad: game time, physics and the level timer stop), until the window is back
// and has the focus. The focus hooks run as they always do; nothing else is
// added on the way back.
#pragma once

#include <SDL.h>

namespace yt {

class Engine;

class WindowFocus {
public:
    static constexpr const char* kReason = "window";  // the background reason it holds

    // A window event; the others than focus, minimising and showing change nothing.
    void handle(Engine& engine, const SDL_WindowEvent& event);

private:
    bool focused_ = true;  // a window that is never told otherwise plays
    bool minimised_ = false;
};

}  // namespace yt
