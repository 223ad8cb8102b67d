// Button: a clickable interface control. A click (when the button is active,
// enabled and interactable) runs the bindings set in the scene, then the
// listeners added at run time.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Signal.h"
#include "platform/reflect/Binding.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Button final : public Component {
public:
    bool interactable = true;
    std::vector<Binding> onClick;  // set in the scene

    int addListener(std::function<void()> listener) { return listeners_.connect(std::move(listener)); }
    void removeListener(int id) { listeners_.disconnect(id); }
    // Removes every listener added at run time; the scene's bindings stay.
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Returns false (and does nothing) when the button cannot be clicked now.
    bool click();

    static void describe(TypeBuilder<Button>& t);

private:
    Signal<> listeners_;
};

}  // namespace yt
