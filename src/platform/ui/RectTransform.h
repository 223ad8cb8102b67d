// RectTransform: the layout rectangle of an interface element: its anchors in
// the parent rectangle (0 to 1), its pivot, its size beyond the anchors, and
// the anchored position (offset of the pivot from the anchors). The element's
// scale is its object's local scale.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class RectTransform final : public Component {
public:
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};

    static void describe(TypeBuilder<RectTransform>& t);
};

}  // namespace yt
