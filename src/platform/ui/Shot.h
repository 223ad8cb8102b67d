// Shot: how the renderer's camera sees a cut-scene (or a menu) while its
// object is on, in place of the chase camera. Drawn only: nothing in the game reads it.
//   route   slow dollies over the level's route ahead of what the player
//           moves (the route its nearest RouteGuide leads along; with none
//           near, it turns round what the player moves as orbit does), a few
//           seconds each, cut from one to the next (the openings)
//   orbit   a slow turn round what the player moves, then a closer one (the pickup)
//   walker  `subject` walking to `towards`, seen from beside where it goes,
//           then over its shoulder (Santa walking the gift to the door)
//   from    from where `subject` is, looking the way it faces (the shop's
//           showroom camera, while the shop is on)
// Each shot is 2 to 5 seconds of game time from when its object came on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

enum class ShotKind { Route, Orbit, Walker, From };

class Shot final : public Component {
public:
    ShotKind kind = ShotKind::Orbit;
    Ref<SceneObject> subject;  // what a walker shot frames, where a from shot looks from; others: what the player moves
    Ref<SceneObject> towards;  // where a walker goes

    void onEnable() override;
    // The game time it came on.
    double since() const { return since_; }

    static void describe(TypeBuilder<Shot>& t);

private:
    double since_ = 0;
};

}  // namespace yt
