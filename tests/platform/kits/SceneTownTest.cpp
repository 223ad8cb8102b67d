/*
 * Checks that a scene's town is planned once and shared, that loading another scene brings a new
 * plan, and which models placed in a scene count as solid. The first two tests load a road with
 * two controllable bodies and compare the plans by pointer, so an equal copy would not pass for
 * the same plan. The last builds its own scene of models and asks SolidMap which ones it picks.
 */
#include <gtest/gtest.h>

#include "platform/kits/ControlInput.h"
#include "platform/kits/DrivingController.h"
#include "platform/kits/SceneTown.h"
#include "platform/kits/SolidMap.h"
#include "platform/kits/TownPlan.h"
#include "platform/kits/WalkingController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Look.h"
#include "platform/ui/Model.h"
#include "platform/ui/Preview.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// A road north from `at`, Santa on foot at its start and a car beside him.
class SceneTownTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject* santa = nullptr;
    SceneObject* car = nullptr;

    // Santa and the car are placed relative to the road's start, so the whole scene shifts with
    // `at`. Both pointers are set anew by a load and refer to the latest scene's objects.
    void load(const std::string& name, Vector3 at) {
        test::loadScene(engine, name, [&](Scene& s) {
            SceneObject& road = s.createObject("Road");
            road.transform().setPosition(at);
            Look& look = road.addComponent<Look>();
            look.shape = LookShape::Road;
            look.size = {8, 200};
            SceneObject& panel = s.createObject("Controls");
            santa = &s.createObject("Santa");
            santa->transform().setPosition(at);
            santa->addComponent<PhysicsBody>();
            santa->addComponent<SphereCollider>().radius = 0.6f;
            santa->addComponent<WalkingController>().controlPanel = &panel;
            car = &s.createObject("Car");
            car->transform().setPosition(at + Vector3{3, 0, 0});
            car->addComponent<PhysicsBody>();
            car->addComponent<BoxCollider>().size = {2, 1.6f, 4};
            car->addComponent<DrivingController>().controlPanel = &panel;
        });
    }
};

TEST_F(SceneTownTest, OneSceneIsPlannedOnceWhoeverAsksAndWhateverMovesAfterwards) {
    load("Town", {0, 0, 0});
    // Holding this pointer keeps the first plan alive, so a later plan can't reuse its address and
    // the comparisons below stay meaningful.
    const std::shared_ptr<const TownPlan> first = SceneTown::of(engine).shared();
    ASSERT_GT(first->placements().size(), 10u);
    // Santa walks and the car drives: each meets the solids of that one plan.
    ControlInput& input = ControlInput::of(engine);
    input.walk = {0, 1};
    input.throttle = 1;
    engine.runFrames(120, test::kFrame);
    // Moved far along the road, a marked place no longer keeps the start clear,
    // and the town stays as it was planned.
    santa->transform().setPosition({0, 0, 150});
    EXPECT_EQ(SceneTown::of(engine).shared(), first);
    EXPECT_EQ(&TownPlan::of(engine), first.get());
    // The fixture places no models of its own, so the solids come from the plan alone and the two
    // counts must match.
    EXPECT_EQ(SolidMap::of(engine).solids().size(), SolidMap::solidsOf(*first).size());
}

TEST_F(SceneTownTest, ASceneLoadBringsAPlanOfItsOwnRoads) {
    load("Here", {0, 0, 0});
    const std::shared_ptr<const TownPlan> here = SceneTown::of(engine).shared();
    load("There", {500, 0, 0});
    const std::shared_ptr<const TownPlan> there = SceneTown::of(engine).shared();
    ASSERT_NE(here, there);
    ASSERT_FALSE(there->placements().empty());
    // The new road runs along x = 500 and the old one along x = 0, so a plan left over from the
    // first scene would fail here.
    for (const Placement& p : there->placements()) EXPECT_GT(p.position.x, 400) << "round the new scene's road";
    // What was drawn of the old town is still whole for whoever kept it.
    EXPECT_FALSE(here->placements().empty());
}

TEST(SceneSolids, OnlyTheSolidModelsByTheirWholeNameStandInTheWayAndNotOnesAPreviewShows) {
    Engine engine;
    test::loadScene(engine, "Solids", [&](Scene& s) {
        const auto modelAt = [&](const char* name, const char* model, float x, SceneObject* parent = nullptr) {
            SceneObject& o = s.createObject(name, parent);
            o.transform().setPosition({x, 0, 0});
            o.addComponent<Model>().name = model;
            return &o;
        };
        // The names test both ends of the match: "delivery_house" counts, while "lighthouse"
        // merely ends in the same letters and "house_plant" merely begins with the word.
        modelAt("Delivery", "delivery_house", 0);
        modelAt("Lighthouse", "lighthouse", 100);
        modelAt("House plant", "house_plant", 200);
        SceneObject& card = s.createObject("Card");
        card.addComponent<Preview>();
        // This model is a plain "house", so only the Preview on its parent keeps it out.
        modelAt("On show", "house", 300, &card);
    });
    const std::vector<Ref<SceneObject>> placed = SolidMap::placedIn(engine);
    // Stops the test on a wrong count, so the index below is never out of range.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->name(), "Delivery");
}

}  // namespace
}  // namespace yt
