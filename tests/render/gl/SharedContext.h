// One offscreen GL context for the whole test program, as the game keeps one
// for its screenshots: made on first use and kept to the end, so the driver's
// own allocations of a context are made once and stay reachable.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "render/GlContext.h"

namespace yt::test {

inline render::GlContext* sharedContext(std::string& why) {
    static std::string failed;
    static render::GlContext* const context = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        return render::GlContext::offscreen(failed).release();
    }();
    if (!context) why = failed;
    return context;
}

}  // namespace yt::test
