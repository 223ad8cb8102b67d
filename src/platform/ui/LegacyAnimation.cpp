/*
 * Registers the clip name as the component's one described field.
 */
#include "platform/ui/LegacyAnimation.h"

namespace yt {

void LegacyAnimation::describe(TypeBuilder<LegacyAnimation>& t) { t.field("clip", &LegacyAnimation::clip); }

}  // namespace yt
