/*
 * Measures the machine's memory once, at construction, and passes the low-memory notice on to the
 * engine.
 */
#include "platform/services/Device.h"

#include <unistd.h>

#include "platform/core/Engine.h"

namespace yt {

namespace {
int physicalMemoryMB() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 4096;
    // Widened before multiplying: 2097152 pages of 4096 bytes are 8 GiB, which gives 8192.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}
}  // namespace

Device::Device(Engine& engine) : engine_(engine), systemMemoryMB_(physicalMemoryMB()) {}

Device& Device::of(Engine& engine) { return engine.module<Device>(); }

void Device::raiseLowMemory() { engine_.raiseLowMemory(); }

}  // namespace yt
