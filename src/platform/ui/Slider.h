// Slider: a value between a minimum and a maximum. Changing it runs the
// scene's bindings (an operation taking a number gets the new value) and the
// run-time listeners. One that is not interactable (a loading bar) is moved
// by the game only, never by the person.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Signal.h"
#include "platform/reflect/Binding.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Slider final : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<Binding> onValueChanged;  // set in the scene

    float value() const { return value_; }
    // Clamps to the range; notifies when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v) { value_ = clampValue(v); }

    int addListener(std::function<void(float)> listener) { return listeners_.connect(std::move(listener)); }
    void removeListener(int id) { listeners_.disconnect(id); }
    void removeAllListeners() { listeners_.clear(); }

    static void describe(TypeBuilder<Slider>& t);

private:
    float clampValue(float v) const;

    float value_ = 0;
    Signal<float> listeners_;
};

}  // namespace yt
