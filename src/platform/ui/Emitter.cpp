/*
 * Stamps game time and real time as the component comes on, so an effect's age can be measured on
 * either clock, even while game time stands still.
 */
#include "platform/ui/Emitter.h"

#include "platform/core/Engine.h"

namespace yt {

void Emitter::onEnable() {
    // Each enabling overwrites both stamps, so ages count from the latest one.
    since_ = engine().time().time();
    sinceReal_ = engine().time().realTime();
}

void Emitter::describe(TypeBuilder<Emitter>& t) {
    t.enumField("kind", &Emitter::kind,
                {{"sparkle", EmitterKind::Sparkle},
                 {"burst", EmitterKind::Burst},
                 {"stars", EmitterKind::Stars},
                 {"spray", EmitterKind::Spray},
                 {"exhaust", EmitterKind::Exhaust},
                 {"confetti", EmitterKind::Confetti},
                 {"beacon", EmitterKind::Beacon}})
        .field("color", &Emitter::color);
}

}  // namespace yt
