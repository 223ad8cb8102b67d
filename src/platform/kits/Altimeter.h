// Altimeter: the flying controls' height gauge. Each frame it reads how high
// the flyer is above the ground (y = 0); the window draws the reading as a
// gauge from the ground to `scaleTop`, with the metres under it. Without a
// flyer it keeps its last reading. It also marks the height of what is worth
// flying at: the nearest thing ahead, within `aimRange`, that is on screen
// (an object with a Look switched on) among the `aims` and their children and
// grandchildren (a level: its coins, its pickup), so a coin row high up can be
// met at its height.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Altimeter final : public Component {
public:
    Ref<SceneObject> flyer;
    float scaleTop = 120;  // the height at the top of the gauge
    std::vector<Ref<SceneObject>> aims;
    float aimRange = 120;  // on the ground, ahead of the flyer
    float height = 0;      // the reading: written by the altimeter, not by the scene
    float aimHeight = -1;  // the height of the nearest aim ahead; -1 with none

    void update() override;

    // The reading as shown, "42 m".
    std::string text() const;
    // How far up the gauge the reading stands, 0 at the ground to 1 at the top.
    float share() const;
    float aimShare() const;  // the same for the aim's height

    static void describe(TypeBuilder<Altimeter>& t);

private:
    void findAim(const SceneObject& f);
};

}  // namespace yt
