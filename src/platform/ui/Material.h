// Material: the surface settings of a renderer: a colour and texture offsets by
// property name ("_MainTex" is the main texture).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/math/Vector2.h"
#include "platform/ui/Color.h"

namespace yt {

struct Material {
    std::string texture;  // the main texture's asset name
    Color color = Color::white();

    void setTextureOffset(std::string_view property, Vector2 offset) { offsets_[std::string(property)] = offset; }
    // (0, 0) for a property never set.
    Vector2 textureOffset(std::string_view property) const {
        auto it = offsets_.find(property);
        return it == offsets_.end() ? Vector2{} : it->second;
    }

private:
    std::map<std::string, Vector2, std::less<>> offsets_;
};

}  // namespace yt
