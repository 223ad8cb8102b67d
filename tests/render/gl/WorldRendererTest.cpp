#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Look.h"
#include "platform/ui/Shot.h"
#include "render/GlContext.h"
#include "render/RenderTarget.h"
#include "render/WorldRenderer.h"
#include "support/TestScene.h"
#include "render/gl/SharedContext.h"

namespace yt::render {
namespace {

// The renderer on a fixture of its own, not the game's content: a box on
// the snow, seen from a camera placed in the scene (a Shot from an object),
// under the scene's Environment, with no model files at all.
class WorldRendererTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 96, kHeight = 54;
    void SetUp() override {
        std::string why;
        context_ = test::sharedContext(why);
        ASSERT_TRUE(context_) << why;
        renderer_ = WorldRenderer::create(std::filesystem::path(YT_SOURCE_DIR) / "tests" / "render" / "no-models", why);
        ASSERT_TRUE(renderer_) << why;
        scene_ = &test::loadScene(engine, "Fixture", [](Scene&) {});
        SceneObject& box = scene_->createObject("Box");
        box.transform().setPosition({0, 0, 12});
        Look& look = box.addComponent<Look>();
        look.shape = LookShape::Box;
        look.size = {4, 4};
        look.color = {0.8f, 0.1f, 0.1f, 1};
        SceneObject& eye = scene_->createObject("Eye");
        eye.transform().setPosition({0, 1.5f, 0});
        Shot& shot = eye.addComponent<Shot>();
        shot.kind = ShotKind::From;
        shot.subject = &eye;
    }
    void TearDown() override { renderer_.reset(); }  // while its context is current

    std::array<std::uint8_t, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    void draw() {
        RenderTarget target(kWidth, kHeight);
        target.bind();
        renderer_->draw(engine, kWidth, kHeight);
        pixels_.assign(static_cast<std::size_t>(kWidth * kHeight * 4), 0);
        target.read(pixels_.data(), kWidth * 4);
    }

    Engine engine;
    Scene* scene_ = nullptr;
    GlContext* context_ = nullptr;
    std::unique_ptr<WorldRenderer> renderer_;
    std::vector<std::uint8_t> pixels_;
};

TEST_F(WorldRendererTest, TheBoxStandsOutOfTheSnowUnderTheSkyOfTheScenesEnvironment) {
    draw();
    const auto box = at(kWidth / 2, kHeight / 2 + 6), sky = at(kWidth / 2, 1);
    EXPECT_GT(box[0], box[2] + 20) << "the box is red";
    EXPECT_GT(sky[2], sky[0]) << "the night sky is blue";
    // A dusk of the scene's own: the sky at the top turns red, the box stays.
    Environment& dusk = scene_->createObject("Dusk").addComponent<Environment>();
    dusk.zenith = {0.6f, 0.1f, 0.1f, 1};
    dusk.horizon = {0.7f, 0.3f, 0.2f, 1};
    dusk.horizonGlow = {0, 0, 0, 1};
    draw();
    const auto duskSky = at(kWidth / 2, 1);
    EXPECT_GT(duskSky[0], duskSky[2] + 40) << "red above";
    EXPECT_GT(at(kWidth / 2, kHeight / 2 + 6)[0], at(kWidth / 2, kHeight / 2 + 6)[2] + 20) << "the box still drawn";
}

}  // namespace
}  // namespace yt::render
