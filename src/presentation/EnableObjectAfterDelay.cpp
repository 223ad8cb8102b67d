/*
 * Enabling the component goes through a list of objects to show and a list to hide, and starts a
 * separate timed sequence for each usable entry. The sequences wait side by side, so a long delay
 * does not hold back the entries after it. Disabling can show one more object, at once.
 */
#include "presentation/EnableObjectAfterDelay.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Engine.h"

namespace yt {

void EnableObjectAfterDelay::onEnable() {
    schedule(EnableObjects, EnableTime, true, "EnableTime");
    schedule(DisableObjects, DisableTime, false, "DisableTime");
}

// With objects A, B, A and delays 1, 2, 3, the second A also waits 1 and the 3 goes unused.
// listName serves only the error message.
void EnableObjectAfterDelay::schedule(const std::vector<Ref<SceneObject>>& objects, const std::vector<float>& delays,
                                      bool active, const char* listName) {
    for (const Ref<SceneObject>& element : objects) {
        if (!element) continue;  // empty or destroyed
        // An object listed twice takes the delay of its first place, both times.
        const auto first = static_cast<std::size_t>(std::find(objects.begin(), objects.end(), element) - objects.begin());
        // A short delay list costs only the entries beyond it; the others are still scheduled.
        if (first >= delays.size()) {
            engine().log().error(fmt::format("EnableObjectAfterDelay on {}: {} has no delay for entry {}; not scheduled",
                                             object().path(), listName, first));
            continue;
        }
        startSequence(ManimulatesObject(element, delays[first], active));
    }
}

// Takes the reference by value because the sequence outlives the loop that started it.
Sequence EnableObjectAfterDelay::ManimulatesObject(Ref<SceneObject> obj, float time, bool active) {
    co_await WaitRealSeconds{time};
    // Resolved only after the wait, since the object may have been destroyed meanwhile.
    if (SceneObject* o = obj.get()) o->setActive(active);
}

void EnableObjectAfterDelay::onDisable() {
    if (!isEnableObjectOnDisable) return;
    if (SceneObject* o = EnableobjectOndisable.get()) o->setActive(true);
}

void EnableObjectAfterDelay::describe(TypeBuilder<EnableObjectAfterDelay>& t) {
    using E = EnableObjectAfterDelay;
    t.field("EnableObjects", &E::EnableObjects)
        .field("EnableTime", &E::EnableTime)
        .field("DisableObjects", &E::DisableObjects)
        .field("DisableTime", &E::DisableTime)
        .field("isEnableObjectOnDisable", &E::isEnableObjectOnDisable)
        .field("EnableobjectOndisable", &E::EnableobjectOndisable);
}

}  // namespace yt
