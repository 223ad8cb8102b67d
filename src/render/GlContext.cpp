/*
 * Makes OpenGL 3.3 core contexts through SDL2, on a window the caller keeps or on a hidden one of
 * its own, and passes the driver's debug messages to a Log. Both factories return an object only
 * once check() accepts the version; otherwise they fill `why` and return null, and the destructor
 * frees whatever was already made. requestAttributes() has to run before the window exists, so
 * offscreen() calls it itself while forWindow() leaves it to the caller.
 */
#include "render/GlContext.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"

namespace yt::render {

namespace {
const char* typeOf(GLenum type) {
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behaviour";
    case GL_DEBUG_TYPE_PORTABILITY: return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
    default: return "note";
    }
}

void APIENTRY debugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei length, const GLchar* message,
                           const void* user) {
    // The driver holds only this bare pointer, so the Log must live until another call replaces or
    // clears it.
    Log* log = static_cast<Log*>(const_cast<void*>(user));  // NOLINT: GL hands the pointer back as const
    if (!log || !message) return;
    // A negative length means the message is null-terminated, so it is measured here.
    const std::string_view text(message, length >= 0 ? static_cast<std::size_t>(length) : std::string_view(message).size());
    const std::string line = std::string("OpenGL ") + typeOf(type) + ": " + std::string(text);
    // High severity goes to the error channel whatever the type, so a grave performance message
    // lands there too.
    if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH) log->error(line);
    else log->info(line);
}
}  // namespace

bool GlContext::debugWanted() {
#ifndef NDEBUG
    return true;
#else
    const char* asked = std::getenv("YULETIDE_GL_DEBUG");
    return asked && std::string_view(asked) == "1";
#endif
}

void GlContext::forwardDebugMessages(Log* log) {
    // Acts on the current context. Debug output is core from 4.3, which epoxy reports as 43; older
    // contexts need the extension.
    if (!debugWanted() || !(epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))) return;

    if (!log) {
        glDebugMessageCallback(nullptr, nullptr);
        glDisable(GL_DEBUG_OUTPUT);
        return;
    }
    // Synchronous, so a message is logged from the call that caused it, on this thread.
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(debugMessage, log);
}

void GlContext::requestAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

bool GlContext::check(std::string& why) {
    // The version is ten times the major plus the minor, so 3.2 gives 32 and is refused. It is
    // read from the current context, which SDL_GL_CreateContext has just set.
    if (epoxy_gl_version() < 33) {
        why = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
              " is older than 3.3";
        return false;
    }
    return true;
}

std::unique_ptr<GlContext> GlContext::forWindow(SDL_Window* window, std::string& why) {
    std::unique_ptr<GlContext> c(new GlContext);
    c->window_ = window;
    c->context_ = SDL_GL_CreateContext(window);
    if (!c->context_) {
        why = SDL_GetError();
        return nullptr;
    }
    if (!check(why)) return nullptr;
    return c;
}

std::unique_ptr<GlContext> GlContext::offscreen(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlContext> c(new GlContext);
    // Set only after SDL's video has started, so the destructor balances that start even when the
    // window or context fails.
    c->ownsWindow_ = true;
    requestAttributes();
    c->window_ = SDL_CreateWindow("Yuletide", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!c->window_) {
        why = SDL_GetError();
        return nullptr;
    }
    c->context_ = SDL_GL_CreateContext(c->window_);
    if (!c->context_) {
        why = SDL_GetError();
        return nullptr;
    }
    if (!check(why)) return nullptr;
    return c;
}

GlContext::~GlContext() {
    // The context goes before its window, and the window before the video subsystem both depend
    // on.
    if (context_) SDL_GL_DeleteContext(context_);
    if (ownsWindow_) {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void GlContext::makeCurrent() const { SDL_GL_MakeCurrent(window_, context_); }

std::string GlContext::description() const {
    const auto text = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString gives null on failure, which std::string cannot take.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + ", " + text(GL_RENDERER);
}

}  // namespace yt::render
