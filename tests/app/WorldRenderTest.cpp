#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/desktop/DesktopApp.h"
#include "platform/ui/Color.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

// The 3D world drawn offscreen (SDL's offscreen driver, Mesa's llvmpipe),
// checked by colours at known places; each picture is kept in the build
// folder's test-pictures/ for a person to look at.
class WorldRenderTest : public test::GamePlayTest {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    SDL_Surface* picture = nullptr;
    void TearDown() override {
        if (picture) SDL_FreeSurface(picture);
    }
    void draw(const std::string& name, int w = 1280, int h = 720) {
        if (picture) SDL_FreeSurface(picture);
        picture = DesktopApp::render(engine, w, h, WorldPicture::ThreeD, std::filesystem::path(YT_SOURCE_DIR) / "content");
        ASSERT_NE(picture, nullptr) << SDL_GetError();
        std::filesystem::create_directories(YT_PICTURES_DIR);
        IMG_SavePNG(picture, (std::filesystem::path(YT_PICTURES_DIR) / (name + ".png")).c_str());
    }
    Color pixel(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    // How many pixels of a rectangle (every fourth each way) pass `test`, out of how many.
    template <class F>
    double share(int x0, int y0, int x1, int y1, F test) const {
        int in = 0, all = 0;
        for (int y = y0; y < y1; y += 4)
            for (int x = x0; x < x1; x += 4, ++all) in += test(pixel(x, y)) ? 1 : 0;
        return all ? static_cast<double>(in) / all : 0;
    }
    static bool nightSky(Color c) { return c.b > 0.2f && c.b > c.r + 0.15f && c.r < 0.45f; }
    static bool snow(Color c) { return c.r > 0.65f && c.g > 0.7f && c.b > 0.8f && c.b >= c.r; }
    static bool red(Color c) { return c.r > 0.35f && c.r > 2.2f * c.g && c.r > 1.8f * c.b; }
};

TEST_F(WorldRenderTest, ALevelInPlayIsSeenFromTheChaseCameraWithSkyAboveAndSnowBelow) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    draw("level-in-play");
    EXPECT_EQ(picture->w, 1280);
    // The night sky across the top, between the top bar's texts.
    EXPECT_GT(share(420, 90, 860, 180, nightSky), 0.9);
    // Snow beside the road, left of the middle and under the houses' line.
    EXPECT_GT(share(0, 420, 280, 520, snow), 0.6);
    // The red sledge in the middle, a little below the centre.
    EXPECT_GT(share(560, 380, 720, 560, red), 0.3);
    EXPECT_LT(share(0, 380, 300, 560, red), 0.02);
    // The pause control still on top of the world.
    EXPECT_GT(share(910, 20, 970, 80, red), 0.8);
}

TEST_F(WorldRenderTest, AFlyingLevelIsSeenFromAboveTheRoofs) {
    GameManager& gm = boarded(AvailableMode::FLY_MODE, 0);
    runSeconds(1);
    ASSERT_GT(gm.player->transform().position().y, 50);
    draw("flying-level");
    // The sky at the top, the sleigh at the middle, the snowy town below it.
    EXPECT_GT(share(420, 90, 860, 140, nightSky), 0.9);
    EXPECT_GT(share(580, 280, 700, 400, red), 0.25);
    const double below = share(300, 450, 980, 720, [](Color c) { return c.r > 0.55f && c.b > 0.75f; });
    EXPECT_GT(below, 0.4);
}

TEST_F(WorldRenderTest, TheWinPanelIsLaidOverTheWorld) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    at("Canvas/Win_Panel").setActive(true);
    runSeconds(1.2);
    draw("win-panel");
    // The panel's dark blue over the snow and the sky.
    const Color c = pixel(40, 400);
    EXPECT_LT(c.b, 0.5f);
    EXPECT_LT(c.r, 0.3f);
    // Its Next control under the title.
    const Color next = pixel(530, 340);
    EXPECT_NEAR(next.r, 0xB2 / 255.0f, 0.06f);
    EXPECT_NEAR(next.g, 0x22 / 255.0f, 0.06f);
}

TEST_F(WorldRenderTest, DrawingAFrameChangesNothingInTheScene) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    const Vector3 before = gm.player->transform().position();
    const double time = engine.time().time();
    draw("unchanged");
    draw("unchanged");
    EXPECT_EQ(gm.player->transform().position(), before);
    EXPECT_EQ(engine.time().time(), time);
}

}  // namespace
}  // namespace yt
