// Effects: the particles of a frame, as instances of small meshes in the
// draw list's particle pass: snow falling round the camera, and what every
// Emitter that is on asks for (glints on coins, a ring of sparks when one is
// taken, stars at the pickup, snow thrown up behind runners, the truck's
// exhaust, confetti at the win, the beacon on the next goal). Each particle is worked out afresh from the
// game time, the emitter's object and its body's speed, never carried from
// frame to frame: the same moment draws the same picture, and nothing in
// the scene is written.
#pragma once

#include <glm/vec3.hpp>

#include "render/CameraView.h"
#include "render/DrawList.h"
#include "render/ModelLibrary.h"

namespace yt {
class Emitter;
class SceneObject;
}  // namespace yt

namespace yt::render {

// The clocks a frame is drawn at: the game's (stops while paused and at a
// win) and the real one (the run's; in a scripted run as fixed as the game's).
struct Clocks {
    double game = 0, real = 0;
};

class Effects {
public:
    static constexpr int kSnowFlakes = 900;
    static constexpr float kSnowBox = 18;  // metres each way, a little ahead of the camera
    // A goal's beacon: how far its beam rises above the goal (and at the
    // least above the ground), and the radius of its ring, in metres.
    static constexpr float kBeaconAbove = 25, kBeaconLowest = 40, kBeaconRing = 4.5f;

    explicit Effects(const ModelLibrary& models);

    // Snow round the camera, as it has fallen by `realTime` (it goes on
    // falling over a paused game and the win).
    // `snowfall`: the share of kSnowFlakes that fall (the Environment's), 0 to 4.
    void addSnow(const CameraView& camera, double realTime, float snowfall, DrawList& list) const;
    // What `emitter` (on `object`) draws now; `followed` is what the player moves.
    void addEmitter(const Emitter& emitter, const SceneObject& object, const SceneObject* followed,
                    const CameraView& camera, Clocks now, DrawList& list) const;

    // The n-th number of stream `seed` in [0, 1): the same every run.
    static float hash(std::uint32_t n, std::uint32_t seed);

private:
    void spark(DrawList& list, const CameraView& camera, glm::vec3 at, float radius, glm::vec3 color, float alpha) const;
    void chip(DrawList& list, glm::vec3 at, glm::vec3 axis, float angle, glm::vec3 color) const;

    const ModelLibrary& models_;
    int spark_, chip_;
};

}  // namespace yt::render
