/*
 * Names the five layout vectors for the type registry; data refers to them by these strings, not
 * by the C++ members.
 */
#include "platform/ui/RectTransform.h"

namespace yt {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot);
}

}  // namespace yt
