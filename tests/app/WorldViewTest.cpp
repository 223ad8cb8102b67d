#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/Painter.h"
#include "app/desktop/WorldView.h"
#include "menus/PlayerSettings.h"
#include "platform/ui/Look.h"
#include "platform/ui/Model.h"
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
public:
    bool nearAt(int x, int y, Color c) const { return near(x, y, c); }

protected:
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

constexpr Color kHouse{0.36f, 0.33f, 0.38f, 1};
constexpr Color kGoal{0.91f, 0.7f, 0.23f, 1};

// How many pixels of the whole map (every pixel) have the colour `c`.
int countOf(const WorldViewTest& t, Color c, int from, int to) {
    int n = 0;
    for (int y = from; y < to; ++y)
        for (int x = from; x < to; ++x) n += t.nearAt(x, y, c);
    return n;
}

TEST_F(WorldViewTest, TheMapShowsTheTownsHousesAndTheNextGoalAsAnIconOnTheEdgeWhenItIsBeyond) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 1);
    frames(2);
    drawMap();
    EXPECT_GT(countOf(*this, kHouse, 0, kSide), 40) << "the houses along the streets";
    // The pickup lies beyond the map from the start of level 1: its icon is on the edge, in gold.
    const Vector3 d = at("Levels/Level 1/Pickup").transform().position() - gm.player->transform().position();
    ASSERT_GT(std::hypot(d.x, d.z), kAcross / 2) << "the goal is off the map";
    EXPECT_GT(countOf(*this, kGoal, 0, kSide) - countOf(*this, kGoal, 24, kSide - 24), 20) << "held on the edge";
    // Brought near, the icon is drawn where the goal is, over the player's arrow.
    gm.player->transform().setPosition(at("Levels/Level 1/Pickup").transform().position() + Vector3{0, 0, -8});
    frames(1);
    drawMap();
    EXPECT_GT(countOf(*this, kGoal, kSide / 2 - 20, kSide / 2 + 20), 20);
}

TEST_F(WorldViewTest, InARaceTheRivalsShowInTheirColours) {
    boarded(AvailableMode::RACING_MODE, 0);
    runSeconds(2);
    drawMap();
    for (const char* rival : {"Jingle", "Twinkle"}) {
        const Color tint = at(std::string("RacingLevels/Level 0/Opponents/") + rival).getComponent<Model>()->tint;
        EXPECT_GT(countOf(*this, tint, 0, kSide), 15) << rival;
    }
}

TEST_F(WorldViewTest, TurnedWithThePlayerTheMapPutsHisHeadingUp) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 1);
    // Facing east: on a north-up map the goal ahead is to the right; turned, it is up.
    gm.player->transform().setRotation(Quaternion::euler({0, 90, 0}));
    const Vector3 ahead = gm.player->transform().position() + gm.player->transform().forward() * 60;
    at("Levels/Level 1/StartDirection").getComponent<Look>()->pointsAt = &at("Levels/Level 1/Pickup");
    at("Levels/Level 1/Pickup").transform().setPosition(ahead);
    frames(1);
    const auto goalSide = [&] {
        drawMap();
        int right = 0, up = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (nearAt(x, y, kGoal)) {
                    right += x > kSide / 2 + 20;
                    up += y < kSide / 2 - 20;
                }
        return std::pair{right, up};
    };
    const auto [rightNorthUp, upNorthUp] = goalSide();
    EXPECT_GT(rightNorthUp, 20);
    EXPECT_EQ(upNorthUp, 0);
    PlayerSettings::of(engine).set(PlayerSettings::kMapHeadingUp, 1);
    const auto [rightTurned, upTurned] = goalSide();
    EXPECT_EQ(rightTurned, 0);
    EXPECT_GT(upTurned, 20);
}

}  // namespace
}  // namespace yt
