/*
 * Names the text element's fields for the registry; alignment is paired word by word with its enum
 * values.
 */
#include "platform/ui/Text.h"

namespace yt {

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .enumField("alignment", &Text::alignment,
                   {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
}

}  // namespace yt
