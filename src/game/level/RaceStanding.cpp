/*
 * Ranks the player against a level's rivals by the distance each still has to cover. Beginning a
 * race finds the pickup, the door and the rivals under the level root; each update then measures
 * everyone, sets the place and the standing text, and queues news that is handed out once. Without
 * a successful begin, updates do nothing.
 */
#include "game/level/RaceStanding.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/SceneObject.h"
#include "platform/kits/AIRacer.h"

namespace yt {

namespace {
SceneObject* childNamed(const SceneObject& o, std::string_view name) {
    for (const auto& child : o.children())
        if (child->name() == name) return child.get();
    return nullptr;
}

// Searches the whole tree below the object, but not the object itself.
void findRacers(const SceneObject& o, std::vector<AIRacer*>& out) {
    for (const auto& child : o.children()) {
        if (AIRacer* r = child->getComponent<AIRacer>()) out.push_back(r);
        findRacers(*child, out);
    }
}
}  // namespace

std::string RaceStanding::ordinal(std::int32_t place) {
    const std::int32_t lastTwo = place % 100;
    // The teens are tested first, so 12 and 112 take "th" while 22 takes "nd".
    const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                         : place % 10 == 1                ? "st"
                         : place % 10 == 2                ? "nd"
                         : place % 10 == 3                ? "rd"
                                                          : "th";
    return std::to_string(place) + suffix;
}

bool RaceStanding::begin(const SceneObject& levelRoot, std::string& why) {
    const SceneObject* pickup = childNamed(levelRoot, "Pickup");
    const SceneObject* door = childNamed(levelRoot, "Delivery");
    rivals_.clear();
    running_ = pickup && door;
    if (!running_) {
        why = fmt::format("{} has no {}", levelRoot.name(), pickup ? "Delivery" : "Pickup");
        return false;
    }
    pickup_ = pickup->transform().position();
    door_ = door->transform().position();
    std::vector<AIRacer*> racers;
    findRacers(levelRoot, racers);
    for (AIRacer* r : racers) {
        // A route that never visits the pickup keeps its size as the index, which stops pickup
        // news for that rival.
        std::size_t at = r->route.size();
        for (std::size_t i = 0; i < r->route.size(); ++i)
            if (r->route[i].get() == pickup) at = i;
        rivals_.push_back({.racer = Ref<AIRacer>(r), .name = r->object().name(), .pickupIndex = at});
    }
    return true;
}

float RaceStanding::wayLeft(Vector3 at, bool pastPickup) const {
    // Straight lines, not route length: 100 m from the pickup with the door 50 m beyond makes 150
    // m.
    return pastPickup ? (door_ - at).magnitude() : (pickup_ - at).magnitude() + (door_ - pickup_).magnitude();
}

void RaceStanding::update(Vector3 player, bool playerHasGift) {
    if (!running()) return;
    const float mine = wayLeft(player, playerHasGift);
    const Rival* ahead = nullptr;   // the nearest in front of the player
    const Rival* behind = nullptr;  // the nearest behind
    place_ = 1;
    for (Rival& r : rivals_) {
        const AIRacer* racer = r.racer.get();
        if (!racer) continue;
        // A negative index is raised to 0 first, as the unsigned cast would turn it into a huge
        // number and count the pickup as passed.
        const bool pastPickup = static_cast<std::size_t>(std::max(racer->current, 0)) > r.pickupIndex || racer->finished();
        if (pastPickup && !r.atPickup && r.pickupIndex < racer->route.size()) {
            r.atPickup = true;
            news_.push_back(r.name + " reached the pickup");
        }
        if (racer->finished() && !r.atDoor) {
            r.atDoor = true;
            news_.push_back(r.name + " reached the door");
        }
        r.left = racer->finished() ? 0 : wayLeft(racer->object().transform().position(), pastPickup);
        // With 120 m left for the player and rivals at 60, 100 and 150, the place is 3rd, 20 m
        // behind the rival at 100. A tie leaves the player in front.
        if (r.left < mine) {
            ++place_;
            if (!ahead || r.left > ahead->left) ahead = &r;
        } else if (!behind || r.left < behind->left) {
            behind = &r;
        }
    }
    if (ahead)
        standing_ = fmt::format("{} · {:.0f} m behind {}", ordinal(place_), std::round(mine - ahead->left), ahead->name);
    else if (behind)
        standing_ = fmt::format("{} · {:.0f} m ahead of {}", ordinal(place_), std::round(behind->left - mine), behind->name);
    else
        standing_ = ordinal(place_);
}

std::vector<std::string> RaceStanding::takeNews() {
    std::vector<std::string> out;
    out.swap(news_);
    return out;
}

}  // namespace yt
