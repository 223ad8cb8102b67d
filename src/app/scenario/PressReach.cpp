/*
 * Looks for something lying over a control: first the three services are asked, then the active
 * and the persistent scene are walked in drawing order, with coversScreen() judging the panels met
 * after the control.
 */
#include "app/scenario/PressReach.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdService.h"
#include "platform/services/Consent.h"
#include "platform/services/StoreReview.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace yt {

bool PressReach::coversScreen(const SceneObject& object) {
    bool any = false;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        const RectTransform* r = o->getComponent<RectTransform>();
        if (!r) continue;  // a grouping object: its parent's rectangle
        any = true;
        const bool stretched = r->anchorMin.x <= 0 && r->anchorMin.y <= 0 && r->anchorMax.x >= 1 && r->anchorMax.y >= 1 &&
                               r->sizeDelta.x >= 0 && r->sizeDelta.y >= 0 && r->anchoredPosition.x == 0 &&
                               r->anchoredPosition.y == 0;
        if (!stretched) return false;
    }
    // A chain without a single RectTransform has no rectangle, so it covers nothing.
    return any;
}

std::string PressReach::blocked(Engine& engine, const SceneObject& control) {
    if (AdService::of(engine).adOnScreen()) return "under a full-screen ad";
    if (Consent::of(engine).formOnScreen()) return "under the consent form";
    if (StoreReview::of(engine).sheetOnScreen()) return "under the review sheet";
    // The interface is drawn in scene order, the surviving objects last: a
    // covering panel after the control is over it.
    bool after = false;
    const SceneObject* over = nullptr;
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        // An inactive branch is skipped whole. An inactive control is therefore never met and
        // comes back as not blocked, so callers check its activity themselves.
        if (over || !o.activeInHierarchy()) return;
        if (&o == &control) {
            after = true;
            return;  // what lies inside the control is its own
        }
        // The control's own ancestors are visited before `after` is set, so a full-screen parent
        // does not block its child.
        if (after && o.getComponent<Image>() && coversScreen(o)) {
            over = &o;
            return;
        }
        for (const auto& child : o.children()) visit(*child);
    };
    const auto visitScene = [&](const Scene& scene) {
        for (const auto& root : scene.roots()) visit(*root);
    };
    if (const Scene* active = engine.scenes().activeScene()) visitScene(*active);
    // `after` carries over from the active scene, so a covering panel here blocks a control there.
    visitScene(engine.scenes().persistentScene());
    return over ? "under " + over->path() : std::string();
}

}  // namespace yt
