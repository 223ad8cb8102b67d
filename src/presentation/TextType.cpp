#include "presentation/TextType.h"

#include "game/level/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Text.h"

namespace yt {

void TextType::start() {
    Text* element = object().getComponent<Text>();
    _text = element;
    if (!element) return;
    writer = element->text;
    element->text.clear();
    startSequence(TypeWriterText());
}

Sequence TextType::TypeWriterText() {
    // Typed in code units; the element is given the UTF-8 of what is typed so
    // far (half of a surrogate pair shows as a replacement character).
    const std::u16string full = toUtf16(writer);
    const std::u16string cursor = toUtf16(leadingChar);
    std::u16string shown = leadingCharBeforeDelay ? cursor : std::u16string();
    const auto show = [this, &shown] {
        if (Text* t = _text.get()) t->text = toUtf8(shown);
    };
    show();
    co_await WaitSeconds{delayBeforeStart};
    for (const char16_t c : full) {
        if (!shown.empty()) shown.resize(shown.size() - std::min(shown.size(), cursor.size()));
        shown += c;
        shown += cursor;
        show();
        co_await WaitSeconds{timeBtwChars};
    }
    if (cursor.empty()) co_return;
    // An empty text typed with no cursor shown during the pause has no cursor to cut.
    if (shown.size() >= cursor.size() && shown.compare(shown.size() - cursor.size(), cursor.size(), cursor) == 0) {
        shown.resize(shown.size() - cursor.size());
        show();
    }
    // Outside the gameplay scene there is no close control to reveal.
    if (GameManager* level = GameManager::instance())
        if (SceneObject* close = level->GoObjective.get()) close->setActive(true);
}

void TextType::describe(TypeBuilder<TextType>& t) {
    t.field("_text", &TextType::_text)
        .field("writer", &TextType::writer)
        .field("delayBeforeStart", &TextType::delayBeforeStart)
        .field("timeBtwChars", &TextType::timeBtwChars)
        .field("leadingChar", &TextType::leadingChar)
        .field("leadingCharBeforeDelay", &TextType::leadingCharBeforeDelay);
}

}  // namespace yt
