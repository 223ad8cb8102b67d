// Text: an interface text element.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Color.h"

namespace yt {

// Text::describe pairs each value with a word, so a value added here needs an entry there too.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class Text final : public Component {
public:
    // Held as UTF-8: TextType converts it to UTF-16 for typing and writes UTF-8 back.
    std::string text;
    int fontSize = 14;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Center;

    static void describe(TypeBuilder<Text>& t);
};

}  // namespace yt
