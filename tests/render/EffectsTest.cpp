/*
 * Checks the particles that effects add to a draw list: snow round the camera, and the spray,
 * burst, stars and confetti of emitters. Each test sets up an object, asks for its particles at a
 * chosen pair of clocks and examines the instances that come back. Time is passed in rather than
 * waited for, so two moments can be compared without running frames between them. Burst and stars
 * are timed from when their object came on, so those tests add to the engine's clock instead of
 * using fixed times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Emitter.h"
#include "platform/ui/Model.h"
#include "render/Effects.h"
#include "support/TestScene.h"

namespace yt::render {
namespace {

// The particles of a frame, drawn from a scene of the test's own.
class EffectsTest : public ::testing::Test {
protected:
    Engine engine;
    Scene* scene = nullptr;
    ModelLibrary models{std::filesystem::path(YT_SOURCE_DIR) / "content" / "models"};
    // Built from models, which therefore has to be declared before it.
    Effects effects{models};
    CameraView camera;

    void SetUp() override {
        scene = &test::loadScene(engine, "S", [](Scene&) {});
        camera.eye = {0, 3.5f, -8};
        camera.target = {0, 1, 6};
        // The view has to be updated after eye and target change, before anything is drawn with
        // it.
        camera.update();
    }
    SceneObject& emitterAt(glm::vec3 p, EmitterKind kind) {
        SceneObject& o = scene->createObject("Emitting");
        o.transform().setPosition({p.x, p.y, p.z});
        o.addComponent<Emitter>().kind = kind;
        return o;
    }
    // The first clock is the game's and the second the real one. The object must carry an Emitter,
    // as it is dereferenced unchecked, and the list is returned sorted so that its batches and
    // instances can be read.
    DrawList particles(const SceneObject& o, Clocks now, const SceneObject* followed = nullptr) {
        DrawList list;
        effects.addEmitter(*o.getComponent<Emitter>(), o, followed, camera, now, list);
        list.sort();
        return list;
    }
    static glm::vec3 place(const Instance& i) { return glm::vec3(i.model[3]); }
    // The sum rises with more particles as well as with denser ones, so it measures the effect's
    // strength either way.
    static float opacity(const DrawList& list) {
        float sum = 0;
        for (const Instance& i : list.sortedInstances()) sum += i.tint.a;
        return sum;
    }
};

TEST_F(EffectsTest, SnowFallsTheSameWayEveryRunAndStaysRoundTheCameraAboveTheGround) {
    DrawList a, b, later;
    effects.addSnow(camera, 20, 1, a);
    effects.addSnow(camera, 20, 1, b);
    effects.addSnow(camera, 20.5, 1, later);
    a.sort(), b.sort(), later.sort();
    // Guards the loops below, which would pass without checking anything on an empty list.
    ASSERT_GT(a.size(), 100u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(place(a.sortedInstances()[i]), place(b.sortedInstances()[i])) << "flake " << i;
    for (const Instance& i : a.sortedInstances()) {
        EXPECT_GE(place(i).y, 0);
        EXPECT_LT(glm::length(place(i) - camera.eye), Effects::kSnowBox);
    }
    // Half a second on, the flakes are somewhere else: it is falling.
    int moved = 0;
    // The two moments may hold different numbers of flakes, so only the indices both lists have
    // are compared.
    for (std::size_t i = 0; i < std::min(a.size(), later.size()); ++i)
        moved += place(a.sortedInstances()[i]) != place(later.sortedInstances()[i]) ? 1 : 0;
    EXPECT_GT(moved, static_cast<int>(a.size()) / 2);
}

TEST_F(EffectsTest, TheEnvironmentsSnowfallSaysHowThickTheSnowFalls) {
    const auto flakes = [&](float snowfall) {
        DrawList list;
        effects.addSnow(camera, 20, snowfall, list);
        // The size counts what was added, so no sort is needed here.
        return list.size();
    };
    const std::size_t night = flakes(1);
    EXPECT_EQ(flakes(0), 0u);
    EXPECT_EQ(flakes(-3), 0u) << "none, not fewer than none";
    // The count need only be roughly proportional: within a tenth of the night's count at half
    // snowfall, within a fifth at double.
    EXPECT_NEAR(static_cast<double>(flakes(0.5f)), night / 2.0, night * 0.1);
    EXPECT_NEAR(static_cast<double>(flakes(2)), night * 2.0, night * 0.2);
    EXPECT_EQ(flakes(100), flakes(4)) << "kept to four times the night's";
    EXPECT_EQ(flakes(std::nanf("")), night) << "a snowfall that is no number falls as the night's";
}

TEST_F(EffectsTest, SprayGrowsWithTheBodysSpeedAndIsLeftBehindIt) {
    SceneObject& sledge = emitterAt({0, 0, 0}, EmitterKind::Spray);
    sledge.addComponent<Model>().name = "sledge";
    PhysicsBody& body = sledge.addComponent<PhysicsBody>();
    const struct {
        float speed;
        bool sprays;
    } cases[] = {{0, false}, {1, false}, {8, true}, {20, true}};
    float last = 0;
    for (const auto& c : cases) {
        body.velocity = {0, 0, c.speed};
        // The clocks are the same for each speed, so a change in the spray comes from the velocity
        // alone.
        const DrawList list = particles(sledge, {10, 10});
        EXPECT_EQ(list.size() > 0, c.sprays) << "at " << c.speed;
        if (!c.sprays) continue;
        EXPECT_GT(opacity(list), last) << "at " << c.speed;
        last = opacity(list);
        // The body moves towards positive z, so behind it is negative z; half a unit of spread
        // ahead of its position is allowed.
        for (const Instance& i : list.sortedInstances()) EXPECT_LT(place(i).z, 0.5f) << "at " << c.speed;
    }
}

TEST_F(EffectsTest, ACoinsBurstShowsFromWhenItsObjectCameOnAndThenEnds) {
    // Moves the clock off zero first, so a burst timed from the clock's start rather than from its
    // object's would fail here.
    engine.runFrames(30, 1.0 / 60);
    SceneObject& coin = emitterAt({0, 1, 5}, EmitterKind::Burst);  // comes on now
    const double on = engine.time().time();
    EXPECT_GT(particles(coin, {on + 0.1, on + 0.1}).size(), 10u);
    EXPECT_EQ(particles(coin, {on + 1, on + 1}).size(), 0u);
    // Later sparks are further out.
    const DrawList early = particles(coin, {on + 0.05, on + 0.05}), late = particles(coin, {on + 0.4, on + 0.4});
    const auto spread = [](const DrawList& l) {
        float far = 0;
        // Measured across the ground from the coin at x 0, z 5; height is left out, so rising or
        // falling alone does not count as spreading.
        for (const Instance& i : l.sortedInstances()) far = std::max(far, glm::length(glm::vec2(place(i).x, place(i).z - 5)));
        return far;
    };
    EXPECT_GT(spread(late), spread(early) + 1);
}

TEST_F(EffectsTest, StarsAtThePickupRiseRoundWhatThePlayerMoves) {
    SceneObject& cutScene = emitterAt({500, 0, 500}, EmitterKind::Stars);  // a cut-scene's place says nothing
    SceneObject& sledge = scene->createObject("Sledge");
    sledge.transform().setPosition({2, 0, 4});
    const double on = engine.time().time();
    EXPECT_EQ(particles(cutScene, {on + 0.5, on + 0.5}).size(), 0u);  // nothing followed, nowhere to be
    const DrawList list = particles(cutScene, {on + 0.5, on + 0.5}, &sledge);
    ASSERT_GT(list.size(), 10u);
    // The centre is 1.6 above the sledge at (2, 0, 4), far from the emitter's own place at (500,
    // 0, 500).
    for (const Instance& i : list.sortedInstances()) EXPECT_LT(glm::length(place(i) - glm::vec3(2, 1.6f, 4)), 6);
}

TEST_F(EffectsTest, ConfettiFallsOnTheRealClockWhileTheGameTimeStandsStill) {
    SceneObject& panel = emitterAt({0, 0, 0}, EmitterKind::Confetti);
    const double on = engine.time().realTime();
    // Only the real clock differs between the two; the game clock is held at 5, so movement must
    // come from the real one.
    const DrawList a = particles(panel, {5, on + 0.5}), b = particles(panel, {5, on + 1.0});
    ASSERT_GT(a.size(), 50u);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(place(a.sortedInstances()[0]), place(b.sortedInstances()[0]));
    // Laid over the interface, in front of the camera.
    EXPECT_EQ(a.batches().front().pass, Pass::OverInterface);
    // A positive dot product with the viewing direction puts a particle on the camera's forward
    // side.
    for (const Instance& i : a.sortedInstances()) EXPECT_GT(glm::dot(place(i) - camera.eye, camera.target - camera.eye), 0);
}

}  // namespace
}  // namespace yt::render
