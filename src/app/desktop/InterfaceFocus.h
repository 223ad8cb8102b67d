// InterfaceFocus: the control that keys and a gamepad work on, drawn with a
// gold rim. It moves to the nearest control in the direction asked, presses
// its button, or nudges its slider.
//
// Each frame it is settled among the controls the frame laid out that a
// pointer could press at their centre (so nothing under a panel): it stays
// on its control while that is there; else it goes to the control round it
// (a level whose lock has opened); else, when its control has just gone and
// a single new one has come, to that one (Start in place of Buy); else it
// comes back to the control that had it before (the one a panel opened
// from, once the panel has closed); else it goes to the first control drawn.
#pragma once

#include <vector>

#include "app/desktop/Painter.h"
#include "platform/core/Ref.h"

namespace yt {

class Button;
class SceneObject;
class Slider;

class InterfaceFocus {
public:
    struct Control {
        Ref<SceneObject> object;
        RectF rect;  // in pixels, as laid out
        Ref<Button> button;
        Ref<Slider> slider;
    };
    static constexpr float kNudge = 0.1f;  // of a slider's range, a step

    // The controls that can take the focus now, in drawing order.
    void settle(std::vector<Control> controls);
    // None now: the frame's controls are not for the keys (a level in play).
    void clear() { controls_.clear(); }

    // The control with the focus, or nullptr.
    const Control* focused() const;
    // Moves to the nearest control in `direction` (pixels, y down); false when there is none that way.
    bool move(Vector2 direction);
    // Presses the focused control's button; false when that did nothing.
    bool press();
    // Moves the focused slider by `steps` nudges; false when no slider has the focus.
    bool nudge(float steps);
    // The pointer pressed `object`: the focus goes with it.
    void take(const SceneObject& object);

private:
    void focusOn(const Ref<SceneObject>& object);
    const Control* find(const SceneObject* object) const;

    std::vector<Control> controls_;
    Ref<SceneObject> focused_;
    std::vector<Ref<SceneObject>> before_;  // the controls that had it, the latest last
};

}  // namespace yt
