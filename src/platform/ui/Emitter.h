// Emitter: particles the renderer draws while its object is on: the scene
// says which kind and where, the renderer how they look. Like Model, it is
// drawn only: nothing in the game reads it, so a run plays the same with or
// without a picture. What each kind draws, and where:
//   sparkle   glints round its object (a coin)
//   burst     a ring of sparks flying out from its object, from when it came on (a coin taken)
//   stars     a burst of stars round what the player moves, from when it came on (the gift picked up)
//   spray     snow thrown up behind its object's runners, as fast as its PhysicsBody moves
//   exhaust   puffs from the back of its object (the truck)
//   confetti  confetti falling in front of the camera, from when it came on
//             (the win panel), on the real clock: the win stops game time
//   beacon    a beam of light from the ground up through its object and a
//             ring turning round it (the next goal), seen from the road and the air
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Color.h"

namespace yt {

enum class EmitterKind { Sparkle, Burst, Stars, Spray, Exhaust, Confetti, Beacon };

class Emitter final : public Component {
public:
    EmitterKind kind = EmitterKind::Sparkle;
    Color color = Color::white();  // multiplies the kind's own colours

    void onEnable() override;
    // The game time and the real time it came on.
    double since() const { return since_; }
    double sinceOnRealClock() const { return sinceReal_; }

    static void describe(TypeBuilder<Emitter>& t);

private:
    double since_ = 0, sinceReal_ = 0;
};

}  // namespace yt
