#include <gtest/gtest.h>

#include <set>

#include "app/desktop/DesktopApp.h"
#include "platform/services/AdService.h"
#include "platform/ui/Color.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

// Frames drawn offscreen, checked for what can be checked without a person:
// the size, that something was drawn, and the colour where an element's
// rectangle says it is.
class DesktopRenderTest : public test::GamePlayTest {
protected:
    SDL_Surface* picture = nullptr;
    void TearDown() override {
        if (picture) SDL_FreeSurface(picture);
    }
    void draw(int w = 1280, int h = 720, WorldPicture world = WorldPicture::ThreeD) {
        if (picture) SDL_FreeSurface(picture);
        picture = DesktopApp::render(engine, w, h, world);
        ASSERT_NE(picture, nullptr) << SDL_GetError();
    }
    Color pixel(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    static bool near(Color a, Color b, float by = 0.03f) {
        return std::abs(a.r - b.r) < by && std::abs(a.g - b.g) < by && std::abs(a.b - b.b) < by;
    }
    // How many different colours a coarse grid of the picture shows.
    std::size_t colours() const {
        std::set<std::uint32_t> seen;
        for (int y = 0; y < picture->h; y += 8)
            for (int x = 0; x < picture->w; x += 8) {
                const Color c = pixel(x, y);
                seen.insert((static_cast<std::uint32_t>(c.r * 255) << 16) | (static_cast<std::uint32_t>(c.g * 255) << 8) |
                            static_cast<std::uint32_t>(c.b * 255));
            }
        return seen.size();
    }
};

const Color kButton{0xB2 / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f, 1};

TEST_F(DesktopRenderTest, TheMainMenuShowsItsPlayButtonWhereItsRectangleIs) {
    settleInMainMenu();
    runSeconds(2);
    draw();
    EXPECT_EQ(picture->w, 1280);
    EXPECT_EQ(picture->h, 720);
    EXPECT_GT(colours(), 4u);
    // Play: 260x72 at the centre; its left part is clear of its label.
    EXPECT_TRUE(near(pixel(530, 360), kButton));
    // The panel's blue around it.
    EXPECT_TRUE(near(pixel(100, 650), Color{0x14 / 255.0f, 0x32 / 255.0f, 0x5C / 255.0f, 1}));
}

TEST_F(DesktopRenderTest, OnAPhoneShapedScreenTheSameMenuFitsItsWidth) {
    settleInMainMenu();
    draw(720, 1280);
    EXPECT_EQ(picture->w, 720);
    EXPECT_EQ(picture->h, 1280);
    // Scaled by 720/1280: Play is 146 pixels wide at the centre.
    EXPECT_TRUE(near(pixel(300, 640), kButton));
    EXPECT_FALSE(near(pixel(200, 640), kButton));
}

// The 2D view, as drawn where no OpenGL 3.3 context can be had.
TEST_F(DesktopRenderTest, InTheFlatViewALevelInPlayShowsTheSnowTheRoadAndTheSledgeInTheMiddle) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    (void)gm;
    draw(1280, 720, WorldPicture::Flat);
    EXPECT_GT(colours(), 6u);
    // Followed from above: the sledge (red) at the centre of the picture.
    bool red = false;
    for (int y = 340; y < 380 && !red; ++y)
        for (int x = 620; x < 660 && !red; ++x) red = near(pixel(x, y), Color{0xC0 / 255.0f, 0x39 / 255.0f, 0x2B / 255.0f, 1});
    EXPECT_TRUE(red);
    // The pause control at the top, where the top bar puts it.
    EXPECT_TRUE(near(pixel(920, 50), kButton));
}

TEST_F(DesktopRenderTest, TheWinPanelCoversTheLevel) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    at("Canvas/Win_Panel").setActive(true);
    runSeconds(1.2);
    draw();
    // The panel's dark blue, three-quarters opaque over the snow.
    const Color c = pixel(40, 400);
    EXPECT_LT(c.b, 0.5f);
    EXPECT_LT(c.r, 0.3f);
    // Its Next control under the title.
    EXPECT_TRUE(near(pixel(530, 340), kButton, 0.06f));
}

TEST_F(DesktopRenderTest, AFullScreenAdCoversEverythingAndIsMarkedAsAStandIn) {
    CSUtility& f = settleInMainMenu();
    f.ShowInterestitial();
    runUntil([&] { return AdService::of(engine).adOnScreen() != nullptr; }, 3);
    ASSERT_NE(AdService::of(engine).adOnScreen(), nullptr);
    draw();
    EXPECT_TRUE(near(pixel(20, 20), Color{0.05f, 0.05f, 0.09f, 1}));
    EXPECT_TRUE(near(pixel(1260, 700), Color{0.05f, 0.05f, 0.09f, 1}));
    // The yellow of the stand-in title across the upper middle.
    bool marked = false;
    for (int x = 400; x < 880 && !marked; ++x) marked = near(pixel(x, 230), Color{0.98f, 0.85f, 0.2f, 1}, 0.2f);
    EXPECT_TRUE(marked);
}

}  // namespace
}  // namespace yt
