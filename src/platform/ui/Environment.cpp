/*
 * Registers the light, fog and snow fields that Environment inherits from Atmosphere, which keeps
 * their defaults.
 */
#include "platform/ui/Environment.h"

namespace yt {

void Environment::describe(TypeBuilder<Environment>& t) {
    // The list is written by hand: a field added to Atmosphere stays out of reach by name until it
    // is added here.
    t.field("zenith", &Environment::zenith)
        .field("horizon", &Environment::horizon)
        .field("horizonGlow", &Environment::horizonGlow)
        .field("fogColor", &Environment::fogColor)
        .field("fogStart", &Environment::fogStart)
        .field("fogEnd", &Environment::fogEnd)
        .field("moonDirection", &Environment::moonDirection)
        .field("moonColor", &Environment::moonColor)
        .field("skyAmbient", &Environment::skyAmbient)
        .field("groundAmbient", &Environment::groundAmbient)
        .field("snowfall", &Environment::snowfall);
}

}  // namespace yt
