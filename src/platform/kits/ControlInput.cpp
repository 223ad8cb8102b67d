#include "platform/kits/ControlInput.h"

#include "platform/core/Engine.h"

namespace yt {

ControlInput& ControlInput::of(Engine& engine) { return engine.module<ControlInput>(); }

}  // namespace yt
