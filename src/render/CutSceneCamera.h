// CutSceneCamera: the views of a cut-scene that is on (its Shot), in place
// of the chase camera: slow dollies and turns of 2 to 5 seconds that frame
// the subject, one shot cut to the next, worked out from the time since the
// cut-scene came on and where things are, so the same moment is the same
// picture. Kinds:
//   Route   over the level's route: behind and above the start line, what
//           stands on it in the lower half, rising to look down the road, then low beside the road towards the pickup, then high
//           over the delivery point, and round again; without a route, as Orbit
//   Orbit   a slow turn round the subject from a few metres off, then a
//           closer, lower one; round a subject in the air, from higher up
//   Walker  from beside where the subject goes, looking at it coming, then
//           over its shoulder towards there
//   From    from the subject's place, looking the way it faces
// No shot looks from inside a house or from nearer than arm's length to its
// wall; one that would look through one is taken from across the subject
// where that is clear, else from nearer, short of it, while the subject
// stays in front; and a shot moved off a wall turns to keep what it frames
// in the picture. A route shot keeps clear of the houses along the whole
// route, not only round where the player starts. On a screen taller than
// wide the shots (but from) see wider and from further off.
#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/ui/Shot.h"
#include "render/CameraView.h"
#include "render/ChaseCamera.h"

namespace yt::render {

struct ShotScene {
    ShotKind kind = ShotKind::Orbit;
    double age = 0;                 // seconds since the cut-scene came on
    glm::vec3 subject{0};           // where what it frames stands
    glm::vec3 forward{0, 0, 1};     // the way the subject faces
    glm::vec3 towards{0};           // Walker: where it goes
    bool hasTowards = false;
    std::vector<glm::vec3> route;   // Route: the start, then the goals in order (two at least)
};

class CutSceneCamera {
public:
    static constexpr double kShotLength = 3;  // seconds

    // Which shot of the cut-scene is showing, from 0.
    static int shotAt(double age) { return age < 0 ? 0 : static_cast<int>(age / kShotLength); }
    // A shot whose eye a house would hide is taken from the other side of
    // the subject, or else from nearer.
    static CameraView view(const ShotScene& scene, float aspect, std::span<const Obstacle> obstacles = {});
    // The menus' backdrop: a slow dolly over a town's street towards its
    // crossroads at `centre` (the street along z), and back, once in
    // `kBackdropTurn` seconds.
    static constexpr double kBackdropTurn = 120;
    static CameraView backdrop(glm::vec3 centre, double realTime, float aspect);
};

}  // namespace yt::render
