/*
 * Picks the text for the selected mode and writes it to the Text on the same object, on enabling
 * and on each update.
 */
#include "menus/ModeTitle.h"

#include "game/level/ModeSelection.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace yt {

void ModeTitle::show() {
    // Stays null for a mode outside the cases below, which leaves the Text alone.
    const std::string* title = nullptr;
    switch (ModeSelection::selected()) {
    case AvailableMode::SLEDGE_MODE: title = &sledge; break;
    case AvailableMode::TRUCK_MODE: title = &truck; break;
    case AvailableMode::FLY_MODE: title = &fly; break;
    case AvailableMode::RACING_MODE: title = &racing; break;
    }
    Text* text = object().getComponent<Text>();
    // Comparing first avoids rewriting an unchanged text every frame.
    if (text && title && !title->empty() && text->text != *title) text->text = *title;
}

void ModeTitle::describe(TypeBuilder<ModeTitle>& t) {
    t.field("sledge", &ModeTitle::sledge)
        .field("truck", &ModeTitle::truck)
        .field("fly", &ModeTitle::fly)
        .field("racing", &ModeTitle::racing);
}

}  // namespace yt
