// InterfaceView: draws the scenes' interface elements from their state
// (layout rectangles, images, texts, buttons, sliders, touch pads, fades) and
// hands mouse and touch to them. The layout is made for 1280x720 and scaled
// to fit the window, so a phone-like 720x1280 shows the same screens smaller;
// a banner wanted at the top keeps its strip, and the layout fits below it.
// What is made for the hand and the eye keeps its size better: the touch pads
// are scaled by the window's shorter side (as a phone scales by its density),
// and no text is asked for below a readable size. Panels and controls have
// rounded corners and a soft shadow (a veil over the whole screen stays
// square); a text straight over the world gets a shadow of its own; an Icon
// is drawn from shapes. The controls the keys and a gamepad reach carry the
// focus (InterfaceFocus), drawn as a gold rim.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "app/desktop/InterfaceFocus.h"
#include "app/desktop/Painter.h"
#include "platform/core/Ref.h"

namespace yt {

class Button;
class Component;
class Engine;
class RectTransform;
class SceneObject;
class Slider;
class TouchControl;

class InterfaceView {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;
    // The smallest text, in pixels: 16 from a screen of 720 on its short side
    // up (720p, landscape or portrait), 14 on a smaller window; smaller only
    // where a box cannot hold it.
    static constexpr float kSmallestText = 14;
    static constexpr float kSmallestTextAt720 = 16;
    static float smallestText(Vector2 screen) {
        return std::min(screen.x, screen.y) >= 720 ? kSmallestTextAt720 : kSmallestText;
    }

    // Canvas units to pixels: the layout made for 1280x720, fitted to `screen`.
    static float layoutScale(Vector2 screen);
    // The advertising service's units to pixels for a banner: its size by the
    // shorter side, as on a phone, but no more than the layout grows.
    static float bannerScale(Vector2 screen) { return std::min(deviceScale(screen), layoutScale(screen)) * 1.6f; }
    // The strip at the top of `screen` that a wanted banner keeps for itself,
    // in pixels: the interface is laid out below it.
    static float bannerReserve(Engine& engine, Vector2 screen);
    // Design units to pixels for what keeps its size for the hand and the eye:
    // the shorter side of `screen` over 720.
    static float deviceScale(Vector2 screen);

    // Draws every interface tree of the loaded scenes (the surviving objects'
    // last, on top). `custom` may draw an element itself (the minimap); it
    // returns true when it did. With `focusing`, the focus is settled among
    // the controls drawn and shown; without, no control has it this frame.
    void draw(Painter& painter, Engine& engine,
              const std::function<bool(SceneObject&, const RectF&)>& custom = nullptr, bool focusing = false);

    // The pointer, in window pixels. Returns true when an element took it.
    bool pointerDown(Vector2 at);
    void pointerMove(Vector2 at);
    void pointerUp();
    // Controls a finger holds now (touch controls keep their input while held).
    void holdTouches();

    // The rectangle an element was laid out in at the last draw, in pixels.
    bool rectOf(const SceneObject& object, RectF& out) const;
    // The same, for an element that nothing drawn later covers at its centre
    // (a loading panel over its panel does): what is drawn over the interface
    // there shows only then.
    bool uncoveredRectOf(const SceneObject& object, RectF& out) const;
    float scale() const { return scale_; }

    // Whether the touch pads are drawn. Hidden, a pad still takes a press
    // where it is (which is how the mouse brings the pads back).
    void showTouchPads(bool shown) { touchPadsShown_ = shown; }
    // Whether the pointer holds a touch pad now.
    bool holdingTouchPad() const;

    InterfaceFocus& focus() { return focus_; }
    const InterfaceFocus& focus() const { return focus_; }

private:
    struct Target {
        RectF rect;
        Ref<SceneObject> object;
        Ref<Button> button;
        Ref<Slider> slider;
        Ref<TouchControl> touch;
    };
    struct Box {  // a layout rectangle in canvas units, y up
        float x, y, w, h;
    };
    struct Drawn {
        Ref<SceneObject> object;
        RectF rect;
    };

    // `onPanel`: an element above it drew a panel, which it lies on.
    void drawTree(Painter& painter, SceneObject& object, const Box& parent, bool onPanel,
                  const std::function<bool(SceneObject&, const RectF&)>& custom);
    bool coversScreen(const RectF& r) const;
    Box layout(const SceneObject& object, const RectTransform* rect, const Box& parent) const;
    RectF toPixels(const Box& b) const;
    // The controls a pointer could press at their centre: the ones the focus may take.
    std::vector<InterfaceFocus::Control> reachableControls() const;
    void drawFocus(Painter& painter) const;
    void dragSlider(Slider& slider, const RectF& rect, Vector2 at);
    void holdTouch(TouchControl& touch, const RectF& rect, Vector2 at);

    float scale_ = 1;
    float top_ = 0;  // pixels kept clear at the top for a banner
    float deviceScale_ = 1;
    double now_ = 0;  // game time of the frame
    double realNow_ = 0;  // real time of the frame
    Vector2 screen_;
    std::vector<Target> targets_;  // in drawing order: the last is on top
    std::vector<Drawn> drawn_;     // every element laid out, in drawing order
    Ref<Slider> dragging_;
    RectF draggingRect_;
    Ref<TouchControl> holding_;
    RectF holdingRect_;
    Vector2 pointer_;
    bool pointerDown_ = false;
    bool touchPadsShown_ = true;
    InterfaceFocus focus_;
};

}  // namespace yt
