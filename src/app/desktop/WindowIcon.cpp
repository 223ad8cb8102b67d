/*
 * Decodes the PNG bytes compiled into the program into a surface the caller owns, which setOn
 * keeps only until the window has its icon.
 */
#include "app/desktop/WindowIcon.h"

#include <SDL.h>
#include <SDL_image.h>  // for: decoding the PNG

#include <cstdio>

#include "app/desktop/WindowIconPng.inc"  // kWindowIconPng, written by the build

namespace yt {

WindowIcon::Picture WindowIcon::picture() {
    SDL_RWops* bytes = SDL_RWFromConstMem(kWindowIconPng, sizeof kWindowIconPng);
    // The 1 makes SDL_image close the stream, even when decoding fails.
    SDL_Surface* surface = bytes ? IMG_LoadTyped_RW(bytes, 1, "PNG") : nullptr;
    if (!surface) std::fprintf(stderr, "yuletide: the window icon cannot be read: %s\n", IMG_GetError());
    return {surface, SDL_FreeSurface};
}

void WindowIcon::setOn(SDL_Window* window) {
    const Picture icon = picture();
    if (icon) SDL_SetWindowIcon(window, icon.get());
}

}  // namespace yt
