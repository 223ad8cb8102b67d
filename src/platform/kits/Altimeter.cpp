/*
 * Measures the flyer's height each update and looks for the nearest visible target ahead of it.
 * Both heights are turned into shares of scaleTop for a scale display, with negative values
 * standing for "no target".
 */
#include "platform/kits/Altimeter.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/Look.h"

namespace yt {

namespace {
float shareOf(float h, float top) { return top > 0 ? std::clamp(h / top, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void Altimeter::update() {
    const SceneObject* f = flyer.get();
    // Without a flyer the last readings stay.
    if (!f) return;
    height = std::max(0.0f, f->transform().position().y);
    findAim(*f);
}

// Distance and direction are judged on the ground plane, so a target far above or below still
// counts. Targets are the listed objects, their children and grandchildren, but nothing deeper.
void Altimeter::findAim(const SceneObject& f) {
    const Vector3 at = f.transform().position();
    Vector3 ahead = f.transform().forward();
    ahead.y = 0;
    // Starts at the full range and shrinks with each hit, so one comparison checks both range and
    // nearness.
    float nearest = aimRange;
    aimHeight = -1;
    const auto consider = [&](const SceneObject& o) {
        const Look* look = o.getComponent<Look>();
        if (!look || !look->isActiveAndEnabled()) return;
        Vector3 d = o.transform().position() - at;
        d.y = 0;
        const float distance = d.magnitude();
        // A negative dot product means the target is behind. Exactly sideways still counts, and at
        // equal distance the later one wins.
        if (distance > nearest || Vector3::dot(d, ahead) < 0) return;
        nearest = distance;
        aimHeight = std::max(0.0f, o.transform().position().y);
    };
    for (const Ref<SceneObject>& aim : aims) {
        const SceneObject* a = aim.get();
        if (!a || !a->activeInHierarchy()) continue;
        consider(*a);
        for (const auto& child : a->children()) {
            if (!child->activeInHierarchy()) continue;
            consider(*child);
            for (const auto& grandchild : child->children())
                if (grandchild->activeInHierarchy()) consider(*grandchild);
        }
    }
}

std::string Altimeter::text() const { return fmt::format("{:.0f} m", height); }

float Altimeter::share() const { return shareOf(height, scaleTop); }

// -1 is passed through, because clamping would turn "no target" into a target on the ground. With
// scaleTop 120, a height of 30 gives 0.25.
float Altimeter::aimShare() const { return aimHeight < 0 ? -1 : shareOf(aimHeight, scaleTop); }

void Altimeter::describe(TypeBuilder<Altimeter>& t) {
    t.field("flyer", &Altimeter::flyer)
        .field("scaleTop", &Altimeter::scaleTop)
        .field("aims", &Altimeter::aims)
        .field("aimRange", &Altimeter::aimRange)
        .field("height", &Altimeter::height)
        .field("aimHeight", &Altimeter::aimHeight);
}

}  // namespace yt
