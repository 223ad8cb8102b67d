// StandAtPlayer: a cut-scene that one object plays for every level (the
// elves at the pickup) is put where the player's vehicle stands when it
// comes on, turned the way the vehicle faces, so its figures and their
// routes are round the vehicle of whichever level is played. `offset` is in
// the vehicle's frame (x to its right, z ahead). Only the heading is taken:
// the figures stay upright on a sloping vehicle. With a `reach` above 0, a
// vehicle farther than that from where the object stands (a scripted run
// that only says the vehicle arrived) leaves it at its place in the scene.
// `replaces` names a child of the vehicle that this figure is (the seated
// driver, for Santa getting out to walk the gift to the door): it is
// switched off as this comes on, so there are never two of him.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class StandAtPlayer final : public Component {
public:
    Vector3 offset;
    float reach = 0;  // metres; 0: any distance
    std::string replaces;  // a path below the player's vehicle; empty: none

    void onEnable() override;

    static void describe(TypeBuilder<StandAtPlayer>& t);

private:
    bool reported_ = false;
};

}  // namespace yt
