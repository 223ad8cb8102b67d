// RoadMap: where the roads are. A road is an object whose Look has the road
// shape: it starts at the object's place and runs along its heading on the
// ground, `size.x` wide and `size.y` long, with round ends where roads meet.
// The renderer lays its road surfaces and its town from the same objects, so
// what a driver feels as road is what the player sees as road.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace yt {

class Engine;
class SceneObject;

struct Road {
    Vector2 start;                // on the ground: world x and z
    Vector2 direction{0, 1};      // unit
    float width = 8;
    float length = 0;
    // How far `p` (x, z) lies from the road's centre line, the ends rounded.
    float distanceTo(Vector2 p) const;
};

class RoadMap {
public:
    // The road an object stands for, if its Look is a road (switched on or
    // not: a level's roads are there before the level is).
    static std::optional<Road> roadOf(const SceneObject& object);
    // Every road of the loaded scenes, their objects live or not.
    static RoadMap of(Engine& engine);

    explicit RoadMap(std::vector<Road> roads = {}) : roads_(std::move(roads)) {}
    const std::vector<Road>& roads() const { return roads_; }
    // On a road or its edge; everywhere counts as road where there are no roads at all.
    bool onRoad(Vector3 at) const;

    static constexpr float kEdge = 0.5f;  // the snowy verge still drives as road

private:
    std::vector<Road> roads_;
};

}  // namespace yt
