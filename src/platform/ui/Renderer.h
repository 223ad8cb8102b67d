// Renderer: draws its object with its own material instance.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Material.h"

namespace yt {

class Renderer final : public Component {
public:
    Material& material() { return material_; }
    const Material& material() const { return material_; }

    static void describe(TypeBuilder<Renderer>& t);

private:
    Material material_;
};

}  // namespace yt
