// SmallObjectPool: where components and the frames of timed sequences live.
// Objects of one size are carved from shared blocks and reused, so the
// thousands of components or sequences of a scene sit close together in
// memory and a frame's pass over them streams through the cache instead of
// jumping around the heap. Main thread only, like the objects themselves.
#pragma once

#include <cstddef>

namespace yt {

class SmallObjectPool {
public:
    static void* allocate(std::size_t size);
    static void release(void* object, std::size_t size) noexcept;
};

}  // namespace yt
