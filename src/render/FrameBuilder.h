// FrameBuilder: turns the scene's present state into one frame to draw: the
// camera (chasing what the player moves, a cut-scene's shots, or over the
// menus slowly round a town of its own), the draw list (the town in the
// cells the camera sees, then every active object with a Model or a Look,
// each with its blob shadow, and the particles: Effects), and the warm
// lights nearest the action; and, apart, the models an interface element's
// Preview shows in its rectangle. It only reads the scene. The town's meshes
// are built again only when a scene load brings a new plan (SceneTown).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/kits/TownPlan.h"
#include "platform/ui/Atmosphere.h"
#include "render/CameraView.h"
#include "render/ChaseCamera.h"
#include "render/DrawList.h"
#include "render/Effects.h"
#include "render/ModelLibrary.h"

namespace yt {
class Engine;
class Model;
class SceneObject;
}  // namespace yt

namespace yt::render {

struct Light {
    glm::vec3 position;
    float reach;
    glm::vec3 color;  // linear
};

struct Frame {
    CameraView camera;
    Atmosphere atmosphere;  // the scene's Environment's, or the defaults
    DrawList list;
    std::vector<Light> lights;  // at most shaders::kMaxLights, nearest first
};

class FrameBuilder {
public:
    explicit FrameBuilder(ModelLibrary& models);
    void build(Engine& engine, float aspect, Frame& frame);
    // The models under `preview` (an object with a Preview), turned as it is
    // turned and seen as its Preview says, framed for a rectangle `aspect`
    // wide for its height.
    void buildPreview(const SceneObject& preview, float aspect, double time, Frame& frame);

    // The town last built; none before the first frame.
    const TownPlan& town() const { return town_ ? *town_ : kNoTown; }

private:
    struct StaticItem {
        Pass pass;
        int mesh;
        Instance instance;
    };
    // A piece of the roads' mesh, the roads whose middles share a cell.
    struct RoadPiece {
        int mesh;
        glm::vec3 center;
        float radius;
    };
    struct Cell {
        glm::vec3 center;
        float radius;
        std::uint32_t firstItem, itemCount, firstLight, lightCount;
    };

    void updateTown(Engine& engine);
    void buildTown(std::shared_ptr<const TownPlan> town);
    void addObject(const SceneObject& object, Frame& frame, double time);
    void addParts(const SceneObject& object, const Model* model, int mesh, const glm::mat4& placement, glm::vec4 tint,
                  Frame& frame, double time);
    // How fast an object goes over the ground, for its swinging parts.
    static float paceOf(const SceneObject& object, const Model* model);
    void addLights(int mesh, const glm::mat4& model);
    // `followed`: what the chase camera follows, whose shadow is kept in its view.
    void addShadow(Frame& frame, int mesh, const glm::mat4& model, bool followed);
    bool findFollowed(Engine& engine, Frame& frame);
    // A cut-scene's camera in place of the chase, when one is on.
    bool findShot(Engine& engine, Frame& frame, double time);

    ModelLibrary& models_;
    int box_, cylinder_, disc_, ground_, roads_, house_, tree_, arrow_;  // roads_: the first piece
    Effects effects_;
    const SceneObject* followed_ = nullptr;  // this frame's
    const SceneObject* chased_ = nullptr;    // followed by the chase camera, not a cut-scene's
    float followedTop_ = 0;                  // how high its model reaches, this frame
    static const TownPlan kNoTown;
    std::shared_ptr<const TownPlan> town_;
    std::vector<StaticItem> staticItems_;
    std::vector<Light> staticLights_;
    std::vector<Cell> cells_;
    std::vector<RoadPiece> roadPieces_;  // those that hold any road
    std::vector<Light> candidates_;  // this frame's lights before choosing
    std::vector<Obstacle> obstacles_;     // the houses round what is followed
    std::vector<Obstacle> trees_;         // the trees round it, for the chase camera alone
    std::vector<Obstacle> sceneHouses_;   // the scene's own houses, found with the town
    std::vector<std::string> missing_;  // model names already reported
};

}  // namespace yt::render
