#include "app/desktop/InterfaceFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace yt {

namespace {
constexpr std::size_t kRemembered = 16;
}  // namespace

const InterfaceFocus::Control* InterfaceFocus::find(const SceneObject* object) const {
    if (!object) return nullptr;
    for (const Control& c : controls_)
        if (c.object.get() == object) return &c;
    return nullptr;
}

const InterfaceFocus::Control* InterfaceFocus::focused() const { return find(focused_.get()); }

void InterfaceFocus::focusOn(const Ref<SceneObject>& object) {
    if (focused_ && focused_.get() != object.get()) {
        std::erase_if(before_, [&](const Ref<SceneObject>& o) { return !o || o.get() == focused_.get(); });
        before_.push_back(focused_);
        if (before_.size() > kRemembered) before_.erase(before_.begin());
    }
    focused_ = object;
}

void InterfaceFocus::settle(std::vector<Control> controls) {
    const std::vector<Control> last = std::exchange(controls_, std::move(controls));
    if (controls_.empty() || focused()) return;
    // A control inside another that has gone (a level's lock, opened): the
    // focus goes to the one round it.
    if (focused_)
        for (const SceneObject* o = focused_->parent(); o; o = o->parent())
            if (const Control* c = find(o)) {
                const Ref<SceneObject> round = c->object;
                focusOn(round);
                return;
            }
    // The control went this frame and a single other came in its stead (Buy
    // giving way to Start): the focus goes to that one. A whole panel coming
    // or going brings many, and the focus goes back as below.
    const auto in = [](const std::vector<Control>& list, const SceneObject* o) {
        return std::any_of(list.begin(), list.end(), [&](const Control& c) { return c.object.get() == o; });
    };
    if (focused_ && in(last, focused_.get())) {
        const Control* newcomer = nullptr;
        int newcomers = 0;
        for (const Control& c : controls_)
            if (!in(last, c.object.get())) newcomer = &c, ++newcomers;
        if (newcomers == 1) {
            const Ref<SceneObject> stead = newcomer->object;
            focusOn(stead);
            return;
        }
    }
    for (auto it = before_.rbegin(); it != before_.rend(); ++it)
        if (const Control* c = find(it->get())) {
            const Ref<SceneObject> back = c->object;
            before_.erase(std::next(it).base());
            focusOn(back);
            return;
        }
    focusOn(controls_.front().object);
}

bool InterfaceFocus::move(Vector2 direction) {
    const Control* from = focused();
    if (!from || direction.length() <= 0) return false;
    const Vector2 d = direction * (1 / direction.length());
    const Vector2 c = from->rect.center();
    // How far a rect reaches from its centre along `d`, and across it.
    const auto reach = [&](const RectF& r) { return (std::abs(d.x) * r.w + std::abs(d.y) * r.h) / 2; };
    const auto across = [&](const RectF& r) { return (std::abs(d.y) * r.w + std::abs(d.x) * r.h) / 2; };
    // A control level with this one (their sides overlap across the way)
    // comes first: along a row or a column before across. Among the rest
    // the nearest wins, the gap between the edges ahead weighing most and
    // the offset of the centres aside less: a button just below but off to
    // one side before a slider straight below but far further down.
    const Control* best = nullptr;
    bool bestLevel = false;
    float bestScore = std::numeric_limits<float>::max();
    for (const Control& other : controls_) {
        if (&other == from) continue;
        const Vector2 to = other.rect.center() - c;
        const float ahead = to.x * d.x + to.y * d.y;
        if (ahead < 1) continue;
        const float gap = std::max(0.0f, ahead - reach(from->rect) - reach(other.rect));
        const float aside = std::abs(to.x * d.y - to.y * d.x);
        const bool level = aside < across(from->rect) + across(other.rect);
        const float score = 13 * gap * gap + aside * aside;
        if (level > bestLevel || (level == bestLevel && score < bestScore)) {
            bestLevel = level;
            bestScore = score;
            best = &other;
        }
    }
    if (!best) return false;
    focusOn(best->object);
    return true;
}

bool InterfaceFocus::press() {
    const Control* c = focused();
    Button* b = c ? c->button.get() : nullptr;
    return b && b->click();
}

bool InterfaceFocus::nudge(float steps) {
    const Control* c = focused();
    Slider* s = c ? c->slider.get() : nullptr;
    if (!s) return false;
    const float step = (s->maxValue - s->minValue) * kNudge;
    s->setValue(s->value() + steps * step);
    return true;
}

void InterfaceFocus::take(const SceneObject& object) {
    if (const Control* c = find(&object)) focusOn(c->object);
}

}  // namespace yt
