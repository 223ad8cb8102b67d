// Environment: the world's light and colour for the scene or the level it
// sits in (Atmosphere has the fields and their defaults). Of those on, the
// one deepest in the hierarchy is drawn (a level's own over the scene's),
// the later in scene order between two as deep; with none, the defaults.
// Drawn only: nothing in the game reads it.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Atmosphere.h"

namespace yt {

class Environment final : public Component, public Atmosphere {
public:
    const Atmosphere& atmosphere() const { return *this; }
    static void describe(TypeBuilder<Environment>& t);
};

}  // namespace yt
