// Device: the machine's memory size and its low-memory notice. Tests and
// scripts raise the notice; it reaches the handlers registered here and the
// low-memory hook of every active component.
#pragma once

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;

class Device final : public EngineModule {
public:
    explicit Device(Engine& engine);
    static Device& of(Engine& engine);

    int systemMemoryMB() const { return systemMemoryMB_; }
    void setSystemMemoryMB(int mb) { systemMemoryMB_ = mb; }
    // The system reports that memory is short.
    void raiseLowMemory();

private:
    Engine& engine_;
    int systemMemoryMB_;
};

}  // namespace yt
