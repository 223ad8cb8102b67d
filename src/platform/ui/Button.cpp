#include "platform/ui/Button.h"

#include "platform/core/Engine.h"

namespace yt {

bool Button::click() {
    if (!isActiveAndEnabled() || !interactable) return false;
    const Ref<Button> self(this);
    // Bindings may deactivate or destroy the button; the click still completes.
    const std::vector<Binding> bindings = onClick;
    for (const Binding& b : bindings) b.run();
    if (!self) return true;
    engine().guarded(*this, "onClick", [this] { listeners_.emit(); });
    return true;
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable).bindings("onClick", &Button::onClick).operation("click", &Button::click);
}

}  // namespace yt
