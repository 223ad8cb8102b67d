// TextType: types the text of its object's text element out one character at
// a time, on game time, with an optional cursor behind the typed text. In the
// gameplay scene it then reveals the level controller's objective close
// control. Lengths count UTF-16 code units, as the texts were written for.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Text;

class TextType final : public Component {
public:
    Ref<Text> _text;  // looked up before the first frame
    std::string writer;  // the full text, taken before the first frame
    float delayBeforeStart = 0;
    float timeBtwChars = 0.1f;
    std::string leadingChar;  // the cursor
    bool leadingCharBeforeDelay = false;

    void start() override;
    Sequence TypeWriterText();

    static void describe(TypeBuilder<TextType>& t);
};

}  // namespace yt
