/*
 * Each frame, update() takes a target from a sine of absolute time for each motion that is
 * switched on, then moves the current scale or anchored position part of the way there. The
 * element itself holds the only motion state, so motions that share an axis pull on the same value
 * one after another. describe() registers the settings by name.
 */
#include "presentation/scale_animation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace yt {

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void scale_animation::update() {
    const Time& clock = engine().time();
    const auto T = static_cast<float>(clock.time());
    const auto dt = static_cast<float>(clock.deltaTime());
    const auto U = static_cast<float>(clock.realTime());
    const auto u = static_cast<float>(clock.unscaledDeltaTime());

    if (animate_scale) {
        if (scale_size == 0 || !std::isfinite(scale_size)) {
            // A pulse divided by zero would send the scale to infinity.
            if (!reportedScaleSize_)
                engine().log().error(fmt::format("scale_animation on {}: scale_size is {}; no pulse", object().path(),
                                                 scale_size));
            // Stays set from here on, so a bad size is logged once per component and not every
            // frame.
            reportedScaleSize_ = true;
        } else {
            // The absolute sine keeps k between 1 and 1 + 1/scale_size: a size of 10 gives 1 to
            // 1.1, and -10 shrinks to 0.9 instead.
            const float k = 1 + std::abs(std::sin(T * scale_speed)) / scale_size;
            // A frame of 0.02 s closes a fifth of the gap; from 0.1 s up the clamp lands on the
            // target instead of overshooting.
            const float a = clamp01(dt * 10);
            const Vector3 s = object().transform().localScale();
            object().transform().setLocalScale({s.x + (k - s.x) * a, s.y + (k - s.y) * a, s.z + (k - s.z) * a});
        }
    }
    // Looked up after the pulse, which works on objects without a RectTransform.
    RectTransform* rect = object().getComponent<RectTransform>();
    if (!rect) return;
    if (animate_updown) {
        const Vector2 p = rect->anchoredPosition;
        const float target = std::abs(updown_length * std::sin(U * updown_speed));
        rect->anchoredPosition = {p.x, p.y + (target - p.y) * clamp01(u * 10)};
    }
    if (animate_horizontal) {
        const Vector2 p = rect->anchoredPosition;
        const float target = std::abs(h_length * std::sin(T * h_speed));
        rect->anchoredPosition = {p.x + (target - p.x) * clamp01(dt * 10), p.y};
    }
    if (infinte_circle) {
        const float c = std::cos(T * move_speed);
        const float s = std::sin(T * move_speed);
        const float a = clamp01(dt * 20);
        Vector2 p = rect->anchoredPosition;
        p = {p.x, p.y + (std::abs(radius * c) - p.y) * a};
        p = {p.x + (std::abs(radius * s) - p.x) * a, p.y};
        rect->anchoredPosition = p;
    }
}

void scale_animation::describe(TypeBuilder<scale_animation>& t) {
    using S = scale_animation;
    t.field("animate_scale", &S::animate_scale)
        .field("scale_speed", &S::scale_speed)
        .field("scale_size", &S::scale_size)
        .field("animate_updown", &S::animate_updown)
        .field("updown_speed", &S::updown_speed)
        .field("updown_length", &S::updown_length)
        .field("animate_horizontal", &S::animate_horizontal)
        .field("h_speed", &S::h_speed)
        .field("h_length", &S::h_length)
        .field("infinte_circle", &S::infinte_circle)
        .field("move_speed", &S::move_speed)
        .field("radius", &S::radius);
}

}  // namespace yt
