#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/Painter.h"
#include "app/desktop/WorldView.h"
#include "platform/ui/Look.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

// The minimap drawn alone into a square of its own, by SDL's software renderer.
class WorldViewTest : public test::GamePlayTest {
protected:
    static constexpr int kSide = 200;
    static constexpr float kAcross = 320;  // the window's map
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<Painter> painter = std::make_unique<Painter>(renderer, DesktopApp::fontFile());
    WorldView view;

    void TearDown() override {
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void drawMap() {
        view.drawMap(*painter, engine, {0, 0, kSide, kSide}, kAcross);
        SDL_RenderPresent(renderer);
    }
    bool near(int x, int y, Color c) const {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        const auto close = [](Uint8 v, float want) { return std::abs(v - want * 255) < 14; };
        return close(p[0], c.r) && close(p[1], c.g) && close(p[2], c.b);
    }
    // How many pixels within `reach` of (x, y) have the colour `c`.
    int around(int x, int y, int reach, Color c) const {
        int n = 0;
        for (int j = y - reach; j <= y + reach; ++j)
            for (int i = x - reach; i <= x + reach; ++i) n += i >= 0 && j >= 0 && i < kSide && j < kSide && near(i, j, c);
        return n;
    }
    static Color colourOf(const SceneObject& o) { return o.getComponent<Look>()->color; }
};

TEST_F(WorldViewTest, WhileSantaWalksTheMapShowsTheVehicleToBoardTheStreetAheadAndHimLargeEnoughToRead) {
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 1);
    runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
    gm.HideObjective();
    frames(2);
    const SceneObject& santa = at("Santa");
    const SceneObject& sledge = *gm.player.get();
    ASSERT_FALSE(active("Levels/Level 1")) << "the level is switched on only when he boards";
    drawMap();
    // Santa at the centre: a mark some ten pixels long, not a dot.
    EXPECT_GE(around(kSide / 2, kSide / 2, 8, colourOf(santa)), 25);
    // The sledge apart from him, as the map sees it closer while he walks.
    const Vector3 d = sledge.transform().position() - santa.transform().position();
    const float ppu = kSide / 60.0f;
    const int sx = kSide / 2 + static_cast<int>(d.x * ppu), sy = kSide / 2 - static_cast<int>(d.z * ppu);
    EXPECT_GT(std::hypot(sx - kSide / 2, sy - kSide / 2), 20) << "apart from Santa's mark";
    EXPECT_GE(around(sx, sy, 3, colourOf(sledge)), 12) << "the sledge's mark at " << sx << ", " << sy;
    // The street the level is laid along, ahead of the sledge, though the level is not on yet.
    const SceneObject& road = at("Levels/Level 1/Coins");
    Vector3 ahead = sledge.transform().position() + road.transform().forward() * 25.0f - santa.transform().position();
    EXPECT_TRUE(near(kSide / 2 + static_cast<int>(ahead.x * ppu), kSide / 2 - static_cast<int>(ahead.z * ppu), colourOf(road)));
}

TEST_F(WorldViewTest, AtTheWheelTheMapIsCentredOnTheVehicleWithNoMarkToBoard) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 1);
    frames(2);
    drawMap();
    const Color sledge = colourOf(*gm.player.get());
    EXPECT_GE(around(kSide / 2, kSide / 2, 8, sledge), 25) << "the sledge's own mark at the centre";
    int elsewhere = 0;
    for (int y = 0; y < kSide; y += 2)
        for (int x = 0; x < kSide; x += 2) elsewhere += std::hypot(x - kSide / 2, y - kSide / 2) > 16 && near(x, y, sledge);
    EXPECT_EQ(elsewhere, 0);
}

}  // namespace
}  // namespace yt
