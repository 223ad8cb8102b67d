// DrivingController: an arcade car for the sledges and the truck. Throttle
// speeds it up to its top speed, brake slows it (and, at a standstill, backs
// it up), steering turns it the more the faster it goes (a little at a
// standstill, so a vehicle nosed into a corner can be brought round), and it
// coasts to a stop by drag. Grip is how fast its travel follows where it
// points: high holds the line, low slides wide through a turn. Off the roads
// it is held to a share of its top speed. Held by the game (its body
// kinematic), it stands still. It does not pass through the houses
// (SolidMap): meeting a wall it loses only the speed that went into it,
// slides on along the wall with its nose swung along it and bounces off a
// little; a hit hard enough is counted (a gamepad rumbles) and plays
// `hitSound`. Each vehicle of a scene sets its own handling.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/kits/RoadMap.h"
#include "platform/kits/SolidMap.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/AudioClip.h"

namespace yt {

class DrivingController final : public Component {
public:
    float acceleration = 14;  // units per second, each second
    float topSpeed = 28;
    float reverseSpeed = 8;
    float braking = 30;
    float drag = 10;
    float steering = 100;     // degrees per second at full lock and speed
    float grip = 10;          // per second: how fast the travel turns to the heading
    float offRoadSpeed = 0.5f;  // the share of the top speed off the roads
    float turnAtRest = 0.4f;    // the share of the steering left at a standstill
    float wallBounce = 0.2f;    // the share of the speed into a wall given back off it
    float wallTurn = 90;        // degrees per second a scraped wall swings the nose along it
    Ref<SceneObject> controlPanel;

    AudioClip hitSound;         // played once on a hard hit, by the vehicle's first audio source
    // Metres a second into a wall that make a hard hit.
    static constexpr float kHardHit = 6;

    float speed() const { return speed_; }
    // The hard hits so far, and how fast the last went into its wall.
    std::uint32_t hardHits() const { return hardHits_; }
    float lastHit() const { return lastHit_; }
    // Off the roads at the last step: the snow holds it back and flies up.
    bool offRoad() const { return offRoad_; }
    // The most it may go where it is now: the top speed, or its off-road share.
    float speedLimit() const;

    void fixedUpdate() override;
    void onDisable() override;

    static void describe(TypeBuilder<DrivingController>& t);

private:
    void stop();
    // Takes the part of the travel that went into a wall away; `cleared`
    // is the velocity the solids let through.
    void meetWall(Vector3 wanted, Vector3 cleared, float dt);

    float speed_ = 0;   // along its travel
    Vector3 travel_;    // the way it moves, unit; zero until it first moves
    Vector3 knock_;     // the bounce off the last wall, dying away
    bool offRoad_ = false;
    std::uint32_t hardHits_ = 0;
    float lastHit_ = 0;
    bool roadsRead_ = false;
    RoadMap roads_;     // read once: the roads are the scene's and do not move
    SolidMap solids_;   // read with the roads
};

}  // namespace yt
