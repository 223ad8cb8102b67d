/*
 * Serves small allocations from 64 KiB blocks, with one size class per 16 bytes. allocate() first
 * reuses a released slot of the class, then cuts a new one from the class's current block;
 * release() puts the slot on that class's free list. Blocks stay with the pool, and sizes above
 * kLargest go to the general allocator.
 */
#include "platform/core/SmallObjectPool.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace yt {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 512;  // larger objects go to the general allocator
constexpr std::size_t kBlockBytes = 64 * 1024;

// The link is stored inside the released slot itself, so free lists need no extra memory.
struct FreeSlot {
    FreeSlot* next;
};

// The arrays are indexed by size class; the extra element makes class 32 (512 bytes) a valid
// index.
struct Pool {
    std::array<FreeSlot*, kLargest / kGranule + 1> free{};
    std::array<std::byte*, kLargest / kGranule + 1> cursor{};
    std::array<std::size_t, kLargest / kGranule + 1> left{};
    std::vector<std::unique_ptr<std::byte[]>> blocks;
};

Pool& pool() {
    static Pool p;
    return p;
}

// Rounds up: 40 bytes gives class 3, a 48-byte slot.
std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

}  // namespace

// Under AddressSanitizer every object gets its own allocation, so a use after
// destruction is caught instead of landing in a reused pool slot.
#if defined(__SANITIZE_ADDRESS__)
#define YT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)  // clang's way of saying it
#define YT_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef YT_ADDRESS_SANITIZER
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

void* SmallObjectPool::allocate(std::size_t size) {
    if (!kPooling || size > kLargest) return ::operator new(size);
    Pool& p = pool();
    const std::size_t c = classOf(size);
    if (FreeSlot* f = p.free[c]) {
        p.free[c] = f->next;
        return f;
    }
    const std::size_t bytes = c * kGranule;
    // A remainder too small for a slot is abandoned: 48-byte slots fit 1365 times and leave 16
    // bytes.
    if (p.left[c] < bytes) {
        p.blocks.push_back(std::make_unique<std::byte[]>(kBlockBytes));
        p.cursor[c] = p.blocks.back().get();
        p.left[c] = kBlockBytes;
    }
    void* out = p.cursor[c];
    p.cursor[c] += bytes;
    p.left[c] -= bytes;
    return out;
}

// The size must match the one given to allocate(), as it picks both the allocator and the free
// list. The last slot released is the first reused.
void SmallObjectPool::release(void* object, std::size_t size) noexcept {
    if (!object) return;
    if (!kPooling || size > kLargest) {
        ::operator delete(object);
        return;
    }
    Pool& p = pool();
    const std::size_t c = classOf(size);
    auto* f = static_cast<FreeSlot*>(object);
    f->next = p.free[c];
    p.free[c] = f;
}

}  // namespace yt
