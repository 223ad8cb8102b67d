// WindowIcon: the game's icon on its window, and so in the task switcher. It
// is the packaged SVG rendered at 64x64 by the build and carried in the
// executable, so that the window has it wherever the game runs from.
#pragma once

#include <memory>

struct SDL_Surface;
struct SDL_Window;

namespace yt {

class WindowIcon {
public:
    using Picture = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
    static constexpr int kSize = 64;

    // The icon as a surface; null, with SDL's reason on stderr, when it
    // cannot be read.
    static Picture picture();
    // Puts the icon on `window` (nothing when there is none to put).
    static void setOn(SDL_Window* window);
};

}  // namespace yt
