// TownPlan: the town round the levels, made from the roads of the scene:
// houses facing the roads, trees, street lamps and snowmen, placed by a
// deterministic generator so the same roads always give the same town. The
// roads themselves are kept clear (a corridor round every road), and so are
// the places the scene marks (starts, stops, the pickup, the door): nothing is
// ever put on the route. Round behind where a street begins (a level's
// start) the houses close round, facing the start. Under a way that is flown, not driven (a fly level's
// rows of coins), the town lays a grid of streets of its own, across the
// ground the way passes over, so the flight is over roofs and lit windows
// and no street traces the coins.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace yt {

class Engine;

struct RoadSegment {
    glm::vec2 start{0};      // on the ground: world x and z
    glm::vec2 direction{0, 1};  // unit
    float width = 8;
    float length = 0;
    glm::vec2 end() const { return start + direction * length; }
};

enum class Prop : std::uint8_t { House, Tree, Lamp, Snowman, Fence };

struct Placement {
    Prop prop;
    glm::vec3 position;  // on the ground
    float yaw;           // degrees about up; a house's front faces its road
    float scale;
    std::uint8_t variant;  // which colour of walls, for houses
    float radius() const;  // the ground it takes
};

class TownPlan {
public:
    static constexpr float kRoadClearance = 3;  // kept free beyond a road's edge
    static constexpr float kMarkClearance = 9;  // round a marked place
    static constexpr float kGridSpacing = 44;   // between the streets under a flight
    static constexpr float kUnderFlight = 40;   // how far to each side of a flight the grid reaches

    // `marks`: places on the ground to keep clear (x, z); `flights`: ways
    // flown over, each as the stretch of ground under it.
    static TownPlan generate(const std::vector<RoadSegment>& roads, const std::vector<glm::vec2>& marks,
                             const std::vector<RoadSegment>& flights = {});
    // The town of the loaded scenes, planned once a scene (SceneTown keeps
    // it) and shared by the renderer and everything that meets its houses.
    static const TownPlan& of(Engine& engine);
    // Plans it afresh from the loaded scenes, their objects live or not (a
    // level's town stands before the level is switched on): the roads are
    // RoadMap's, a road higher than kAboveGround is a way flown over, and
    // every other Look or Model lower than kMarkHeight is a place kept clear.
    // A scene without roads (the menus) stands round a crossroads at the origin.
    static TownPlan planOf(Engine& engine);
    static constexpr float kAboveGround = 3;
    static constexpr float kMarkHeight = 8;  // what floats higher (a fly level's coins) leaves the ground below to the town

    const std::vector<Placement>& placements() const { return placements_; }
    const std::vector<RoadSegment>& roads() const { return roads_; }
    // The nearest distance from `p` to the centre line of any road.
    float distanceToRoad(glm::vec2 p) const;

private:
    std::vector<RoadSegment> roads_;
    std::vector<Placement> placements_;
};

}  // namespace yt
