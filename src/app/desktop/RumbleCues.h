// RumbleCues: what a gamepad's rumble answers to, read from the scene after
// each frame and never written: a coin taken (the balance rising while a
// level is in play), the gift picked up (a pickup's latch closing) and a
// crash (the player's vehicle losing half its speed and more from one frame
// to the next while it is not held: more than its brakes can take off; or a
// hard hit of a wall that it slides on along).
// The first reading in a scene, or after a reset, only takes its bearings.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace yt {

class Engine;
class SceneObject;

class RumbleCues {
public:
    enum class Cue { Coin, Pickup, Crash };
    static constexpr float kCrashFrom = 8;  // metres a second at least, before the stop

    // The cues since the last reading.
    std::vector<Cue> read(Engine& engine);
    // Forgets what it saw: the next reading takes its bearings again.
    void reset() { *this = RumbleCues(); }

private:
    ObjectId level_;  // the level controller of the readings so far
    bool bearings_ = false;
    std::int32_t coins_ = 0;
    std::set<std::uint64_t> picked_;  // the pickups whose latch had closed
    Ref<SceneObject> body_;           // the player's, at the last reading
    float speed_ = 0;
    bool held_ = true;
    std::uint32_t hits_ = 0;  // its controller's hard hits
};

}  // namespace yt
