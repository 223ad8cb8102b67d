// RaceStanding: how a race stands as it is run, for the player to follow:
// the player's place among the rivals and the gap to the nearest one, and a
// line when a rival reaches the pickup or the door. The race itself is
// decided by the delivery point (the first to reach it); this only tells it.
//
// Each racer is measured by the way it has left, the pickup first: from
// where it is to the pickup and on to the door, or, once past the pickup,
// to the door.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector3.h"

namespace yt {

class AIRacer;
class SceneObject;

class RaceStanding {
public:
    // Finds the level's "Pickup", "Delivery" and rivals (its AIRacers) under
    // `levelRoot`; false, with `why`, when the level has no pickup or door.
    bool begin(const SceneObject& levelRoot, std::string& why);
    bool running() const { return running_; }

    // One look at the race: where the player is and whether he has the gift.
    void update(Vector3 player, bool playerHasGift);

    // 1 for the first.
    std::int32_t place() const { return place_; }
    // "1st · 12 m ahead of Jingle", "2nd · 30 m behind Twinkle".
    const std::string& standing() const { return standing_; }
    // The lines of what happened since the last call ("Jingle reached the pickup").
    std::vector<std::string> takeNews();

    static std::string ordinal(std::int32_t place);

private:
    struct Rival {
        Ref<AIRacer> racer;
        std::string name;
        std::size_t pickupIndex;  // the pickup's place on its route (past the end: not on it)
        bool atPickup = false;
        bool atDoor = false;
        float left = 0;
    };
    float wayLeft(Vector3 at, bool pastPickup) const;

    // Where they stand when the race starts: the pickup is removed once taken.
    Vector3 pickup_, door_;
    bool running_ = false;
    std::vector<Rival> rivals_;
    std::int32_t place_ = 1;
    std::string standing_;
    std::vector<std::string> news_;
};

}  // namespace yt
