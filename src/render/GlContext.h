// GlContext: an OpenGL 3.3 core context made through SDL2, its functions
// reached through libepoxy. For a window made with SDL_WINDOW_OPENGL, or
// offscreen: a hidden window of its own (with SDL's offscreen driver, Mesa's
// llvmpipe draws with no display at all). Where no 3.3 core context can be
// had, creating one fails with the reason, and the caller draws in 2D.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace yt {
class Log;
}

namespace yt::render {

class GlContext {
public:
    // Asks SDL for a 3.3 core profile; call before creating the window.
    static void requestAttributes();
    static std::unique_ptr<GlContext> forWindow(SDL_Window* window, std::string& why);
    // Starts SDL's video (kept until this context goes) and a hidden window.
    static std::unique_ptr<GlContext> offscreen(std::string& why);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    void makeCurrent() const;
    // "4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)"
    std::string description() const;

    // Where debugging is wanted (a build without NDEBUG, or YULETIDE_GL_DEBUG=1
    // in the environment, as the picture tests run), sends every message of
    // the driver's debug output (KHR_debug) into `log` as a line, errors on
    // its error channel, until set again; null stops it. Elsewhere it does
    // nothing, and nothing is asked of the driver.
    void forwardDebugMessages(Log* log);
    static bool debugWanted();

private:
    GlContext() = default;
    static bool check(std::string& why);
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ownsWindow_ = false;
};

}  // namespace yt::render
