// SceneLimits: how much a scene file may ask for. A file that asks for more is
// refused with an error, never read in part.
#pragma once

#include <cstddef>

namespace yt {

struct SceneLimits {
    // Levels of objects, the roots the first: deeper than any scene needs;
    // stops a hostile file from exhausting the stack. Each template instance
    // counts as a level of its own.
    static constexpr int kMaxDepth = 200;
    // Whether an object at `depth` (0 for a root) lies past the limit.
    static constexpr bool tooDeep(int depth) { return depth >= kMaxDepth; }
    // Templates nest, so a small file can ask for millions of objects; the
    // game's scenes hold a few thousand.
    static constexpr std::size_t kMaxObjects = 250'000;
};

}  // namespace yt
