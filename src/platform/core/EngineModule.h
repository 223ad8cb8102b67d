// EngineModule: a part of the runtime outside the core (physics, services, the
// settings store) that the engine owns and reaches by type.
#pragma once

namespace yt {

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Called once per fixed physics step, after the fixed-step hooks.
    virtual void fixedStep(double step) { (void)step; }
};

}  // namespace yt
