// Model: which 3D model the renderer draws for a scene object: a model of
// content/models/ by name ("sledge" for sledge.glb), the colour of its tinted
// parts (a rival's body, a house's walls), and a turn about its up axis that
// is only drawn (coins), so the scene's state never depends on the picture.
// An object with a Model is drawn as that model, its legs and arms swinging
// as fast as it moves; one with only a Look gets a plain shape from the Look. The renderer reads it and never writes it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Color.h"

namespace yt {

class Model final : public Component {
public:
    std::string name;
    Color tint = Color::white();
    float spin = 0;  // degrees a second, drawn only
    // Metres a second its swinging parts (legs, arms) step at when the
    // object has no PhysicsBody to say how fast it goes (a cut-scene walker).
    float gait = 0;

    static void describe(TypeBuilder<Model>& t);
};

}  // namespace yt
