/*
 * Records the game time at which a shot comes on and names its settings for the registry.
 */
#include "platform/ui/Shot.h"

#include "platform/core/Engine.h"

namespace yt {

// Taken again at each enabling, so a shot switched off and on counts its time afresh.
void Shot::onEnable() { since_ = engine().time().time(); }

void Shot::describe(TypeBuilder<Shot>& t) {
    t.enumField("kind", &Shot::kind, {{"route", ShotKind::Route}, {"orbit", ShotKind::Orbit}, {"walker", ShotKind::Walker}, {"from", ShotKind::From}})
        .field("subject", &Shot::subject)
        .field("towards", &Shot::towards);
}

}  // namespace yt
