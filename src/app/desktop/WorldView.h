// WorldView: the world seen from above, centred on what the player moves
// now: the snow, the roads, and every object with a Look as its shape, turned
// the way the object faces, with its label. It also draws the minimap (the
// same, smaller, in the map's rectangle, with the level's streets before it
// is switched on, a mark for what the player moves large enough to read and,
// while Santa walks, one for the vehicle he is to board; the town's houses,
// the rivals of a race, the next goal as an icon held on the map's edge when
// it lies beyond; north up or turned with the player as the settings say)
// and the caption of a cut-scene.
#pragma once

#include <cstdint>
#include <vector>

#include "app/desktop/Painter.h"
#include "platform/kits/SolidMap.h"
#include "platform/math/Vector3.h"

namespace yt {

class Engine;
class SceneObject;

class WorldView {
public:
    // Draws the world filling the painter's target.
    void draw(Painter& painter, Engine& engine);
    // Draws the world around the focus in `rect`, `unitsAcross` wide.
    void drawMap(Painter& painter, Engine& engine, const RectF& rect, float unitsAcross);
    // The caption of an active cut-scene, as a slim band along the bottom;
    // `scale` is pixels per design unit.
    void drawCutScene(Painter& painter, Engine& engine, float scale);

    // What the view follows: the followed target of the first follow camera,
    // else the level controller's player; false when there is nothing to follow.
    static bool focus(Engine& engine, Vector3& at);
    static const SceneObject* focusObject(Engine& engine);

private:
    // `turn`: radians the map is turned by (the player's heading on a map turned with him; 0 north up).
    void drawObjects(Painter& painter, Engine& engine, Vector3 centre, Vector2 screenCentre, float pixelsPerUnit,
                     bool labels, float turn = 0);
    // The town's houses, found once for each scene loaded.
    const std::vector<Footprint>& houses(Engine& engine);

    std::vector<Footprint> houses_;
    const void* housesScene_ = nullptr;
    std::uint64_t housesRoot_ = 0;
};

}  // namespace yt
