#include "app/desktop/InterfaceView.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/kits/TouchControl.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountUp.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace yt {

namespace {
Color lighter(Color c, float by) { return {c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by, c.a}; }
Color darker(Color c, float by) { return {c.r * (1 - by), c.g * (1 - by), c.b * (1 - by), c.a}; }
constexpr Color kFocusRim{0xE8 / 255.0f, 0xB2 / 255.0f, 0x3A / 255.0f, 1};  // the gold of the art direction
constexpr float kCorner = 12;  // a panel's corner radius, in canvas units (pixels at 720p)

TextAlign alignOf(TextAlignment a) {
    return a == TextAlignment::Left ? TextAlign::Left : a == TextAlignment::Right ? TextAlign::Right : TextAlign::Center;
}
}  // namespace

float InterfaceView::layoutScale(Vector2 screen) {
    return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

float InterfaceView::deviceScale(Vector2 screen) { return std::min(screen.x, screen.y) / kReferenceHeight; }

float InterfaceView::bannerReserve(Engine& engine, Vector2 screen) {
    return static_cast<float>(AdService::of(engine).topBannerHeight()) * bannerScale(screen);
}

void InterfaceView::draw(Painter& painter, Engine& engine, const std::function<bool(SceneObject&, const RectF&)>& custom,
                         bool focusing) {
    screen_ = painter.size();
    // The layout fits the screen below the banner's strip, so no control or
    // reading of the game lies under the banner.
    top_ = std::min(bannerReserve(engine, screen_), screen_.y / 2);
    scale_ = layoutScale({screen_.x, screen_.y - top_});
    deviceScale_ = deviceScale(screen_);
    now_ = engine.time().time();
    realNow_ = engine.time().realTime();
    targets_.clear();
    drawn_.clear();
    const Box canvas{0, 0, screen_.x / scale_, (screen_.y - top_) / scale_};
    const auto drawRoots = [&](const Scene& scene) {
        for (const auto& root : scene.roots()) {
            if (!root->activeInHierarchy()) continue;
            // An interface tree starts at the first object with a layout rectangle.
            std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
                if (!o.activeInHierarchy()) return;
                if (o.getComponent<RectTransform>()) return drawTree(painter, o, canvas, false, custom);
                for (const auto& child : o.children()) visit(*child);
            };
            visit(*root);
        }
    };
    if (const Scene* active = engine.scenes().activeScene()) drawRoots(*active);
    drawRoots(engine.scenes().persistentScene());
    if (focusing) {
        focus_.settle(reachableControls());
        drawFocus(painter);
    } else {
        focus_.clear();
    }
}

std::vector<InterfaceFocus::Control> InterfaceView::reachableControls() const {
    std::vector<InterfaceFocus::Control> controls;
    for (const Target& t : targets_) {
        const SceneObject* o = t.object.get();
        if (!o) continue;
        const Button* b = t.button.get();
        const Slider* s = t.slider.get();
        const bool control = (b && b->isActiveAndEnabled() && b->interactable) ||
                             (s && s->isActiveAndEnabled() && s->interactable);
        if (!control) continue;
        // The topmost element at its centre is itself (a slider is listed twice: once is enough).
        const Vector2 c = t.rect.center();
        const Target* top = nullptr;
        for (auto it = targets_.rbegin(); it != targets_.rend() && !top; ++it)
            if (it->object && it->rect.contains(c)) top = &*it;
        if (!top || top->object.get() != o) continue;
        if (std::any_of(controls.begin(), controls.end(), [&](const auto& k) { return k.object.get() == o; })) continue;
        controls.push_back({t.object, t.rect, b ? t.button : Ref<Button>(), s ? t.slider : Ref<Slider>()});
    }
    return controls;
}

void InterfaceView::drawFocus(Painter& painter) const {
    const InterfaceFocus::Control* c = focus_.focused();
    if (!c) return;
    // Gold round the control, just outside it, so its own colours stay as they are.
    const float width = std::max(3.0f, 5 * scale_);
    const RectF& r = c->rect;
    painter.outlineRounded({r.x - width, r.y - width, r.w + 2 * width, r.h + 2 * width}, kCorner * scale_ + width,
                           kFocusRim, width);
}

InterfaceView::Box InterfaceView::layout(const SceneObject& object, const RectTransform* rect, const Box& parent) const {
    if (!rect) return parent;  // a grouping object without its own rectangle
    const Vector2 amin{parent.x + parent.w * rect->anchorMin.x, parent.y + parent.h * rect->anchorMin.y};
    const Vector2 amax{parent.x + parent.w * rect->anchorMax.x, parent.y + parent.h * rect->anchorMax.y};
    // A touch pad's own size and offset from its anchors are in device units.
    const float unit = object.getComponent<TouchControl>() ? deviceScale_ / scale_ : 1;
    const Vector3 local = object.transform().localPosition() * unit;
    const Vector3 scale = object.transform().localScale();
    const Vector2 size = rect->sizeDelta * unit, offset = rect->anchoredPosition * unit;
    const float w = (amax.x - amin.x + size.x) * scale.x;
    const float h = (amax.y - amin.y + size.y) * scale.y;
    // The pivot sits at its place between the anchors, moved by the anchored
    // position (and the object's own offset, which scene files may use).
    const float px = amin.x + (amax.x - amin.x) * rect->pivot.x + offset.x + local.x;
    const float py = amin.y + (amax.y - amin.y) * rect->pivot.y + offset.y + local.y;
    return {px - w * rect->pivot.x, py - h * rect->pivot.y, w, h};
}

RectF InterfaceView::toPixels(const Box& b) const {
    return {b.x * scale_, screen_.y - (b.y + b.h) * scale_, b.w * scale_, b.h * scale_};
}

bool InterfaceView::coversScreen(const RectF& r) const {
    return r.x <= 0.5f && r.y <= top_ + 0.5f && r.x + r.w >= screen_.x - 0.5f && r.y + r.h >= screen_.y - 0.5f;
}

void InterfaceView::drawTree(Painter& painter, SceneObject& object, const Box& parent, bool onPanel,
                             const std::function<bool(SceneObject&, const RectF&)>& custom) {
    if (!object.activeInHierarchy()) return;
    const auto* rect = object.getComponent<RectTransform>();
    const Box box = layout(object, rect, parent);
    const RectF px = toPixels(box);
    Button* button = object.getComponent<Button>();
    const bool pressable = button && button->isActiveAndEnabled() && button->interactable;
    const bool hovered = pressable && px.contains(pointer_);
    TouchControl* touch = object.getComponent<TouchControl>();
    const float unit = touch ? deviceScale_ : scale_;  // pixels per design unit of this element
    const float corner = kCorner * unit;
    bool panel = false;  // a shape of its own under the texts and the elements inside it
    if (rect) drawn_.push_back({&object, px});
    if (touch && !touchPadsShown_) {
        targets_.push_back({px, &object, button, nullptr, touch});
        return;
    }

    if (!(custom && custom(object, px))) {
        if (Slider* slider = object.getComponent<Slider>()) {
            const Image* image = object.getComponent<Image>();
            const Color fill = image ? image->color : Color{0.75f, 0.22f, 0.17f, 1};
            // A rounded track and fill; the handle a rounded bar across them.
            const float round = px.h / 2;
            painter.fillRoundedRect(px, round, Color{0.1f, 0.12f, 0.18f, 0.85f});
            const float span = slider->maxValue - slider->minValue;
            const float t = span > 0 ? std::clamp((slider->value() - slider->minValue) / span, 0.0f, 1.0f) : 0;
            if (t > 0) painter.fillRoundedRect({px.x, px.y, std::max(px.w * t, std::min(px.w, px.h)), px.h}, round, fill);
            if (slider->interactable) {  // a handle to take: a bar the game fills has none
                const float w = std::max(6.0f, 12 * scale_), grow = 6 * scale_;
                const RectF handle{px.x + px.w * t - w / 2, px.y - grow, w, px.h + 2 * grow};
                painter.shadow(handle, w / 2, 3 * scale_, 2 * scale_, 0.5f);
                painter.fillRoundedRect(handle, w / 2, Color::white());
            }
            panel = true;
            targets_.push_back({px, &object, nullptr, slider, nullptr});
        } else if (const Image* image = object.getComponent<Image>(); image && image->isActiveAndEnabled()) {
            Color c = image->color;
            if (const Fade* fade = object.getComponent<Fade>(); fade && fade->isActiveAndEnabled())
                c.a *= fade->level(now_);
            if (hovered) c = lighter(c, pointerDown_ ? 0.35f : 0.18f);
            if (button && !button->interactable) c = darker(c, 0.45f);
            if (image->sprite.picture) {
                painter.picture(image->sprite.picture, px, c);
            } else if (coversScreen(px)) {
                painter.fillRect(px, c);  // a veil over the whole screen has no edge to round
            } else {
                // A panel or a control: rounded, and lifted off what is under
                // it by a soft shadow (not one inside another, which it lies on).
                if (!onPanel && c.a > 0.2f) painter.shadow(px, corner, 10 * unit, 4 * unit, 0.5f * c.a);
                painter.fillRoundedRect(px, corner, c);
                panel = c.a > 0.2f;
            }
            if (pressable) painter.outlineRounded(px, corner, Color{1, 1, 1, hovered ? 0.9f : 0.35f}, 2);
        }
        if (const Icon* icon = object.getComponent<Icon>(); icon && icon->isActiveAndEnabled())
            painter.icon(icon->name == IconName::Clock ? IconShape::Clock : IconShape::Coin, px);
        if (const Text* text = object.getComponent<Text>(); text && text->isActiveAndEnabled()) {
            const CountUp* count = object.getComponent<CountUp>();
            // A text straight over the world (a title) gets a shadow, so it reads over a lit window too.
            painter.text(count && count->isActiveAndEnabled() ? count->shown(text->text, realNow_) : text->text,
                         {px.x + 6 * unit, px.y, px.w - 12 * unit, px.h},
                         std::max(static_cast<float>(text->fontSize) * unit, smallestText(painter.size())), text->color,
                         alignOf(text->alignment), !(panel || onPanel));
        }
    }
    if (button || touch || object.getComponent<Image>())
        targets_.push_back({px, &object, button, nullptr, touch});
    for (const auto& child : object.children()) drawTree(painter, *child, box, onPanel || panel, custom);
}

bool InterfaceView::rectOf(const SceneObject& object, RectF& out) const {
    for (const Drawn& d : drawn_)
        if (d.object.get() == &object) {
            out = d.rect;
            return true;
        }
    return false;
}

bool InterfaceView::uncoveredRectOf(const SceneObject& object, RectF& out) const {
    if (!rectOf(object, out)) return false;
    // The topmost element there is the element itself, one of its own, or
    // one it stands on (its card).
    const Vector2 c = out.center();
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        const SceneObject* top = it->object.get();
        if (!top || !it->rect.contains(c)) continue;
        for (const SceneObject* o = &object; o; o = o->parent())
            if (o == top) return true;
        for (const SceneObject* o = top; o; o = o->parent())
            if (o == &object) return true;
        return false;
    }
    return true;
}

bool InterfaceView::pointerDown(Vector2 at) {
    pointer_ = at;
    pointerDown_ = true;
    // The element on top takes the pointer; a picture or panel under it blocks what lies beneath.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (!it->rect.contains(at) || !it->object) continue;
        if (Slider* s = it->slider.get()) {
            if (!s->interactable) return true;  // filled by the game: it blocks, and does not move
            focus_.take(*it->object);
            dragging_ = s;
            draggingRect_ = it->rect;
            dragSlider(*s, it->rect, at);
            return true;
        }
        if (TouchControl* t = it->touch.get(); t && t->isActiveAndEnabled()) {
            holding_ = t;
            holdingRect_ = it->rect;
            holdTouch(*t, it->rect, at);
            return true;
        }
        if (Button* b = it->button.get()) {
            focus_.take(*it->object);
            b->click();
            return true;
        }
        return true;  // a panel: nothing under it is reached
    }
    return false;
}

bool InterfaceView::holdingTouchPad() const { return holding_.get() != nullptr; }

void InterfaceView::pointerMove(Vector2 at) {
    pointer_ = at;
    if (Slider* s = dragging_.get()) dragSlider(*s, draggingRect_, at);
}

void InterfaceView::pointerUp() {
    pointerDown_ = false;
    dragging_.reset();
    if (TouchControl* t = holding_.get()) t->release();
    holding_.reset();
}

void InterfaceView::holdTouches() {
    if (TouchControl* t = holding_.get(); t && t->isActiveAndEnabled()) holdTouch(*t, holdingRect_, pointer_);
}

void InterfaceView::dragSlider(Slider& slider, const RectF& rect, Vector2 at) {
    const float t = rect.w > 0 ? std::clamp((at.x - rect.x) / rect.w, 0.0f, 1.0f) : 0;
    slider.setValue(slider.minValue + (slider.maxValue - slider.minValue) * t);
}

void InterfaceView::holdTouch(TouchControl& touch, const RectF& rect, Vector2 at) {
    const Vector2 c = rect.center();
    touch.hold({rect.w > 0 ? (at.x - c.x) / (rect.w / 2) : 0, rect.h > 0 ? (c.y - at.y) / (rect.h / 2) : 0});
}

}  // namespace yt
