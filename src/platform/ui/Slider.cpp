#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace yt {

float Slider::clampValue(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    float out = std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
    if (wholeNumbers) out = std::round(out);
    return out;
}

void Slider::setValue(float v) {
    const float next = clampValue(v);
    if (next == value_) return;
    value_ = next;
    // The scene object may not be live yet (a value set while the scene is built).
    if (!object().scene().isLive()) return;
    const Value arg(static_cast<double>(value_));
    const std::vector<Binding> bindings = onValueChanged;
    for (const Binding& b : bindings) b.run(&arg);
    const float now = value_;
    engine().guarded(*this, "onValueChanged", [this, now] { listeners_.emit(now); });
}

namespace {
// The registry reaches fields through members; the value goes through its setter
// so that a scene or script change clamps and notifies like a drag would.
struct SliderValueAccess {
    static Value get(const Component& c) { return static_cast<double>(static_cast<const Slider&>(c).value()); }
    static std::string set(Component& c, const Value& v) {
        auto d = v.asFloat();
        if (!d || !std::isfinite(*d)) return "a finite number";
        static_cast<Slider&>(c).setValue(static_cast<float>(*d));
        return {};
    }
};
}  // namespace

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .accessor("value", FieldType::of(Value::Kind::Float), &SliderValueAccess::get, &SliderValueAccess::set)
        .bindings("onValueChanged", &Slider::onValueChanged)
        .operation("setValue", &Slider::setValue);
}

}  // namespace yt
