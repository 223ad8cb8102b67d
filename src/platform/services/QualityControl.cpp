/*
 * Looks up the engine's quality-control module, whose counting is all inline in its class.
 */
#include "platform/services/QualityControl.h"

#include "platform/core/Engine.h"

namespace yt {

QualityControl& QualityControl::of(Engine& engine) { return engine.module<QualityControl>(); }

}  // namespace yt
