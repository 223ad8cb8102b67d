// EnableObjectAfterDelay: each time its object becomes active, shows and hides
// other objects, each after its own delay of real time (so it works while the
// game is paused or won), and can show one more object when it is deactivated.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class EnableObjectAfterDelay final : public Component {
public:
    std::vector<Ref<SceneObject>> EnableObjects;
    std::vector<float> EnableTime;  // delay of each entry of EnableObjects, by position
    std::vector<Ref<SceneObject>> DisableObjects;
    std::vector<float> DisableTime;  // delay of each entry of DisableObjects, by position
    bool isEnableObjectOnDisable = false;
    Ref<SceneObject> EnableobjectOndisable;

    void onEnable() override;
    void onDisable() override;

    // Waits `time` seconds of real time, then sets `obj` active or inactive.
    Sequence ManimulatesObject(Ref<SceneObject> obj, float time, bool active);

    static void describe(TypeBuilder<EnableObjectAfterDelay>& t);

private:
    void schedule(const std::vector<Ref<SceneObject>>& objects, const std::vector<float>& delays, bool active,
                  const char* listName);
};

}  // namespace yt
