#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "ads/core/CSUtility.h"
#include "app/desktop/DesktopApp.h"
#include "game/interactions/DeerChange.h"
#include "game/level/SavedProgress.h"
#include "menus/PlayerSettings.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/SolidMap.h"
#include "platform/physics/Collider.h"
#include "platform/services/AdService.h"
#include "platform/ui/Color.h"
#include "platform/ui/CountUp.h"
#include "platform/ui/Emitter.h"
#include "platform/ui/Model.h"
#include "platform/ui/Shot.h"
#include "platform/ui/Text.h"
#include "render/FrameBuilder.h"
#include "render/ModelLibrary.h"
#include "render/SceneMath.h"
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
    // The frame the renderer would draw now, without drawing it.
    const render::Frame& frameNow() {
        builder.build(engine, 16.0f / 9.0f, frame);
        return frame;
    }
    // How many of the frame's particles are within `reach` of `at`.
    std::size_t particlesNear(const render::Frame& f, glm::vec3 at, float reach) const {
        std::size_t n = 0;
        for (const render::DrawList::Batch& b : f.list.batches())
            if (b.pass == render::Pass::Particle)
                for (std::uint32_t i = b.first; i < b.first + b.count; ++i)
                    n += glm::length(glm::vec3(f.list.sortedInstances()[i].model[3]) - at) < reach ? 1 : 0;
        return n;
    }
    static glm::vec3 placeOf(const SceneObject& o) {
        const Vector3 p = o.transform().position();
        return {p.x, p.y, p.z};
    }
    // Where a world point lands on the frame, from -1 to 1 each way.
    static glm::vec2 onScreen(const render::CameraView& v, glm::vec3 p) {
        const glm::vec4 c = v.viewProjection * glm::vec4(p, 1);
        return {c.x / c.w, c.y / c.w};
    }
    // Whether a world point is in the picture, in front of the camera.
    static bool seen(const render::CameraView& v, glm::vec3 p) {
        const glm::vec4 c = v.viewProjection * glm::vec4(p, 1);
        return c.w > 0 && std::abs(c.x / c.w) < 0.95f && std::abs(c.y / c.w) < 0.95f;
    }
    render::ModelLibrary models{std::filesystem::path(YT_SOURCE_DIR) / "content" / "models"};
    render::FrameBuilder builder{models};
    render::Frame frame;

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

// llvmpipe is a CPU renderer, so the world is drawn at the player's share of
// the size there: the same picture, softer, under an interface as sharp as ever.
TEST_F(WorldRenderTest, OnTheCpuTheWorldIsDrawnAtTheSettingsShareUnderASharpInterface) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    PlayerSettings& settings = PlayerSettings::of(engine);
    settings.set(PlayerSettings::kSoftwareWorldScale, 100);
    draw("world-whole");
    SDL_Surface* whole = picture;
    picture = nullptr;
    const auto at = [](SDL_Surface* s, int x, int y) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    };
    // The energy of the steps between neighbouring pixels of the world: a
    // smaller picture filtered up spreads each step over more pixels.
    const auto detail = [&](SDL_Surface* s) {
        double sum = 0;
        for (int y = 200; y < 470; y += 2)
            for (int x = 0; x + 1 < 1280; ++x) {
                const glm::vec3 d = at(s, x + 1, y) - at(s, x, y);
                sum += static_cast<double>(glm::dot(d, d));
            }
        return sum;
    };
    const double wholeDetail = detail(whole);
    for (const int percent : {50, 25}) {
        settings.set(PlayerSettings::kSoftwareWorldScale, percent);
        draw("world-" + std::to_string(percent));
        // The same world: nearly every pixel near its whole-size colour.
        int near = 0, all = 0;
        for (int y = 100; y < 720; y += 4)
            for (int x = 0; x < 1280; x += 4, ++all)
                near += glm::length(at(picture, x, y) - at(whole, x, y)) < 0.15f ? 1 : 0;
        EXPECT_GT(static_cast<double>(near) / all, 0.85) << percent;
        EXPECT_LT(detail(picture), wholeDetail * 0.7) << percent;
        // The pause control's red, drawn at full size over the world, as it was.
        EXPECT_GT(share(910, 20, 970, 80, red), 0.8) << percent;
        int sameText = 0, text = 0;
        for (int y = 20; y < 80; ++y)
            for (int x = 540; x < 740; ++x)
                if (const glm::vec3 w = at(whole, x, y); w.r > 0.9f && w.g > 0.9f && w.b > 0.9f) {
                    ++text;
                    const glm::vec3 p = at(picture, x, y);
                    sameText += p.r > 0.9f && p.g > 0.9f && p.b > 0.9f ? 1 : 0;
                }
        ASSERT_GT(text, 50) << "the timer's white digits";
        EXPECT_GT(static_cast<double>(sameText) / text, 0.97) << percent;
    }
    SDL_FreeSurface(whole);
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
    // Roofs and lit windows under the way flown, and no street along its coins.
    frameNow();
    for (const char* row : {"FlyLevels/Level 0/Coins", "FlyLevels/Level 0/Coins2"}) {
        const glm::vec3 from = placeOf(at(row));
        glm::vec3 along = render::vec(at(row).transform().forward());
        along = glm::normalize(glm::vec3(along.x, 0, along.z));
        for (const RoadSegment& r : builder.town().roads()) {
            if (std::abs(glm::dot(glm::vec2(along.x, along.z), r.direction)) < 0.95f) continue;
            for (float t = 0; t <= 150; t += 10) {
                const glm::vec3 p = from + along * t;
                const float u = std::clamp(glm::dot(glm::vec2(p.x, p.z) - r.start, r.direction), 0.0f, r.length);
                EXPECT_GT(glm::length(glm::vec2(p.x, p.z) - (r.start + r.direction * u)), 12) << row;
            }
        }
        int houses = 0;
        for (const Placement& p : builder.town().placements())
            houses += p.prop == Prop::House && glm::length(glm::vec2(p.position.x - from.x, p.position.z - from.z)) < 60;
        EXPECT_GT(houses, 4) << row;
    }
}

// High over the town the sleigh's shadow is on the snow in the picture: the
// same moment drawn with and without the sleigh differs below it by a dark
// blob, darker, never lighter, than the ground there.
TEST_F(WorldRenderTest, AFlyingSleighsShadowDarkensTheGroundBelowItInThePicture) {
    GameManager& gm = boarded(AvailableMode::FLY_MODE, 0);
    runSeconds(1);
    ASSERT_GT(gm.player->transform().position().y, 50);
    Model* sleigh = gm.player->getComponent<Model>();
    ASSERT_NE(sleigh, nullptr);
    const glm::vec2 at = onScreen(frameNow().camera, placeOf(*gm.player));
    const int sleighY = static_cast<int>((1 - at.y) * 0.5f * 720);
    draw("flying-shadow");
    SDL_Surface* with = picture;
    picture = nullptr;
    sleigh->setEnabled(false);
    draw("flying-no-sleigh");
    const auto brightness = [](SDL_Surface* s, int x, int y) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return (p[0] + p[1] + p[2]) / (3 * 255.0f);
    };
    // Below the sleigh, over the middle of the picture (the pads at the sides).
    int darker = 0, x0 = 1280, x1 = 0, y0 = 720, y1 = 0;
    for (int y = sleighY + 80; y < 720; y += 2)
        for (int x = 340; x < 940; x += 2)
            if (brightness(with, x, y) - brightness(picture, x, y) < -0.06f)
                ++darker, x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    // Within the blob's box nothing is lighter (the sleigh's lanterns light
    // the snow round it, not there).
    int lighter = 0;
    for (int y = y0; y <= y1; y += 2)
        for (int x = x0; x <= x1; x += 2) lighter += brightness(with, x, y) - brightness(picture, x, y) > 0.02f ? 1 : 0;
    SDL_FreeSurface(with);
    EXPECT_GT(darker, 150) << "pixels of the shadow, every second each way";
    EXPECT_LT(lighter, darker / 50);
    EXPECT_LT(y1, 714) << "the whole blob in the picture";
    EXPECT_GT(x1 - x0, 40);
}

// The next goal carries a beacon that reads from the air: from the fly
// camera the beam over the pickup ahead is in the picture, and drawn with
// and without it the frame differs along the beam, warmer where it is.
TEST_F(WorldRenderTest, TheNextGoalsBeaconIsSeenFromTheFlyCamera) {
    GameManager& gm = boarded(AvailableMode::FLY_MODE, 0);
    runSeconds(1);
    const SceneObject& pickup = at("FlyLevels/Level 0/Pickup");
    SceneObject& beacon = at("FlyLevels/Level 0/GoalBeacon");
    ASSERT_LT(glm::length(placeOf(beacon) - placeOf(pickup)), 0.01f) << "on the next goal";
    const render::Frame& f = frameNow();
    const glm::vec3 foot(placeOf(pickup).x, 0, placeOf(pickup).z);
    ASSERT_TRUE(seen(f.camera, foot + glm::vec3(0, placeOf(pickup).y, 0))) << "the beam at the pickup's height is in view";
    EXPECT_GT(particlesNear(f, foot + glm::vec3(0, placeOf(pickup).y * 0.5f, 0), placeOf(pickup).y * 0.5f + 1), 30u);
    const glm::vec2 mid = onScreen(f.camera, foot + glm::vec3(0, placeOf(pickup).y, 0));
    const int cx = static_cast<int>((mid.x + 1) * 0.5f * 1280), cy = static_cast<int>((1 - mid.y) * 0.5f * 720);
    draw("goal-beacon");
    SDL_Surface* with = picture;
    picture = nullptr;
    beacon.getComponent<Emitter>()->setEnabled(false);
    draw("goal-beacon-off");
    int warmer = 0;
    for (int y = std::max(0, cy - 60); y < std::min(720, cy + 60); y += 2)
        for (int x = std::max(0, cx - 30); x < std::min(1280, cx + 30); x += 2) {
            const auto* a = static_cast<const Uint8*>(with->pixels) + y * with->pitch + x * 4;
            const auto* b = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
            warmer += (a[0] - a[2]) - (b[0] - b[2]) > 12 ? 1 : 0;
        }
    SDL_FreeSurface(with);
    EXPECT_GT(warmer, 40) << "pixels along the beam, every second each way, warmer with it";
    (void)gm;
}

// Every cut-scene of every level, the opening, the pickup and the ending,
// sampled through its shots: the camera never stands in a house or nearer
// than arm's length to a wall below its roof, and a shot that frames
// something (round the vehicle, Santa walking) has it in the picture.
class CutSceneShotsTest : public WorldRenderTest {
protected:
    static constexpr float kNear = 1.0f;  // metres from a wall the lens keeps at the least
    std::vector<std::string> faults;
    std::string where;

    const Shot* shotOn() {
        const Shot* on = nullptr;
        engine.forEachLiveObject([&](SceneObject& o) {
            if (const Shot* s = o.getComponent<Shot>(); !on && s && s->isActiveAndEnabled()) on = s;
        });
        return on;
    }
    const SceneObject* followed() {
        const SceneObject* f = nullptr;
        engine.forEachLiveObject([&](SceneObject& o) {
            const FollowCamera* c = o.getComponent<FollowCamera>();
            if (f || !c) return;
            for (const Ref<SceneObject>& t : c->targets)
                if (const SceneObject* s = t.get(); s && s->activeInHierarchy()) {
                    f = s;
                    return;
                }
        });
        return f;
    }
    // Samples the shots on over the next `seconds`.
    void sample(double seconds) {
        const std::vector<Footprint> houses = SolidMap::of(engine).solids();
        for (double t = 0; t < seconds; t += 0.5) {
            runSeconds(0.5);
            const Shot* shot = shotOn();
            if (!shot) continue;
            const render::CameraView& v = frameNow().camera;
            for (const Footprint& h : houses) {
                if (v.eye.y > h.top) continue;
                Footprint lens{{v.eye.x, v.eye.z}, {1, 0}, {kNear, kNear}};
                if (lens.separation(h).length() > 0)
                    faults.push_back(fmt::format("{} {} at {:.1f} s: the camera at {:.1f}, {:.1f}, {:.1f} is within {} m of a house at {:.1f}, {:.1f}",
                                                 where, shot->object().name(), t, v.eye.x, v.eye.y, v.eye.z, kNear, h.center.x, h.center.y));
            }
            if (shot->kind == ShotKind::Route || shot->kind == ShotKind::From) continue;
            const SceneObject* subject = shot->kind == ShotKind::Walker && shot->subject ? shot->subject.get() : followed();
            if (subject && !seen(v, placeOf(*subject) + glm::vec3(0, 0.8f, 0)))
                faults.push_back(fmt::format("{} {} at {:.1f} s: {} is out of the picture", where, shot->object().name(), t, subject->name()));
        }
    }
};

TEST_F(CutSceneShotsTest, EveryShotOfEveryLevelKeepsItsSubjectInThePictureAndEveryWallOutOfTheLens) {
    const struct {
        AvailableMode mode;
        const char* levels;
        const char* ending;
        float stopsShort;
    } modes[] = {
        {AvailableMode::SLEDGE_MODE, "Levels", "Ending_CutScene", 5},
        {AvailableMode::RACING_MODE, "RacingLevels", "Ending_CutScene", 5},
        {AvailableMode::TRUCK_MODE, "TruckLevels", "EndingCutScene", 6.5f},
        {AvailableMode::FLY_MODE, "FlyLevels", "Ending_CutScene", 0},
    };
    for (const auto& m : modes)
        for (int level = 0; level < 10; ++level) {
            const std::string root = std::string(m.levels) + "/Level " + std::to_string(level);
            where = root + " opening";
            play(m.mode, level);
            sample(9);
            prefs().setInt(keys::currency, 120);
            GameManager& gm = boarded(m.mode, level);
            // The stops first, then the pickup and the ending, as the level has them.
            std::vector<std::string> stops;
            for (const auto& stage : at(root).children())
                if (stage->getComponent<DeerChange>()) stops.push_back(stage->path());
            for (const std::string& stop : stops) {
                where = stop;
                enter(stop);
                sample(6);
                runSeconds(8);
            }
            where = root + " pickup";
            enter(root + "/Pickup");
            sample(6);
            runSeconds(8);
            const Transform& delivery = at(root + "/Delivery").transform();
            Transform& vehicle = gm.player->transform();
            if (m.mode != AvailableMode::FLY_MODE) {
                Vector3 ahead = delivery.forward();
                ahead.y = 0;
                vehicle.setPosition(delivery.position() - ahead.normalized() * m.stopsShort);
                vehicle.setRotation(delivery.rotation());
            } else {
                vehicle.setPosition(delivery.position());
            }
            frames(1);
            where = root + " ending";
            enter(root + "/Delivery");
            sample(9);
        }
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

// From high up the streets below are whole: along each, a quarter of its
// width off its middle, the picture is road, not the snow under it.
TEST_F(WorldRenderTest, FromHighUpTheStreetsBelowAreWholeWithNoSnowShowingThrough) {
    GameManager& gm = boarded(AvailableMode::FLY_MODE, 0);
    runSeconds(1);
    ASSERT_GT(gm.player->transform().position().y, 50);
    const render::CameraView view = frameNow().camera;
    draw("flying-streets");
    int road = 0, all = 0;
    for (const RoadSegment& r : builder.town().roads()) {
        const glm::vec2 side(r.direction.y, -r.direction.x);
        for (float t = 4; t < r.length - 4; t += 2)
            for (const float off : {-0.25f, 0.25f}) {
                const glm::vec2 g = r.start + r.direction * t + side * (off * r.width);
                const glm::vec3 p(g.x, 0.04f, g.y);
                if (!seen(view, p)) continue;
                const glm::vec2 s = onScreen(view, p);
                const int x = static_cast<int>((s.x + 1) * 0.5f * 1280), y = static_cast<int>((1 - s.y) * 0.5f * 720);
                // Below the sleigh, between the pads.
                if (y < 430 || y > 715 || x < 200 || x > 1130) continue;
                ++all;
                road += snow(pixel(x, y)) ? 0 : 1;
            }
    }
    ASSERT_GT(all, 200);
    EXPECT_GT(static_cast<double>(road) / all, 0.97) << road << " of " << all;
}

// Where the streets of the town under a flight cross, and where a level's
// roads turn, each road's snowy edge stops at the other's surface: no white
// band is laid over a road that is not its own.
TEST_F(WorldRenderTest, NoRoadsSnowyEdgeLiesOnTheSurfaceOfAnotherRoad) {
    boarded(AvailableMode::FLY_MODE, 0);
    frameNow();
    const std::vector<RoadSegment>& roads = builder.town().roads();
    const auto across = [](const RoadSegment& r, glm::vec2 p) {
        return std::abs(glm::dot(p - r.start, glm::vec2(r.direction.y, -r.direction.x)));
    };
    const auto distance = [](const RoadSegment& r, glm::vec2 p) {
        const float u = std::clamp(glm::dot(p - r.start, r.direction), 0.0f, r.length);
        return glm::length(p - (r.start + r.direction * u));
    };
    const int first = models.find("@roads/0");
    int strips = 0;
    for (int piece = 0; piece < render::ModelLibrary::kRoadPieces; ++piece) {
        const render::MeshData& mesh = models.entry(first + piece).mesh;
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            glm::vec2 corner[3];
            bool edge = true;
            for (int k = 0; k < 3; ++k) {
                const render::Vertex& v = mesh.vertices[mesh.indices[i + static_cast<std::size_t>(k)]];
                edge = edge && v.color[0] == 0xD7 && v.color[1] == 0xE0 && v.color[2] == 0xEE;
                corner[k] = {v.position[0], v.position[2]};
            }
            if (!edge) continue;
            ++strips;
            // Its own road: the one it runs along, half a width off the middle.
            const RoadSegment* own = nullptr;
            for (const RoadSegment& r : roads)
                if (std::all_of(std::begin(corner), std::end(corner), [&](glm::vec2 c) {
                        return across(r, c) > r.width / 2 - 0.35f && across(r, c) < r.width / 2 + 0.55f && distance(r, c) < r.width / 2 + 0.55f;
                    }))
                    own = &r;
            ASSERT_NE(own, nullptr) << "an edge strip beside no road at " << corner[0].x << ", " << corner[0].y;
            for (int k = 0; k < 3; ++k)
                for (float f = 0; f <= 1; f += 1.0f / 64) {
                    const glm::vec2 p = corner[k] + (corner[(k + 1) % 3] - corner[k]) * f;
                    for (const RoadSegment& r : roads) {
                        if (&r == own) continue;
                        if (distance(r, p) < r.width / 2 - 0.05f) {
                            ADD_FAILURE() << "edge of the road from " << own->start.x << ", " << own->start.y << " on the road from "
                                          << r.start.x << ", " << r.start.y << " at " << p.x << ", " << p.y;
                            f = 2, k = 3;
                            break;
                        }
                    }
                }
        }
    }
    EXPECT_GT(strips, 100) << "the town's roads have their edges";
}

// The truck stops at a house where its model meets the wall: its box holds
// the model's ground, bumper to tail, and reaches no further.
TEST_F(WorldRenderTest, TheTrucksBoxIsTheGroundItsModelCovers) {
    play(AvailableMode::TRUCK_MODE, 0);
    const SceneObject& truck = at("Vehicles/Trucks/Gift Truck");
    const Model* model = truck.getComponent<Model>();
    const BoxCollider* box = truck.getComponent<BoxCollider>();
    ASSERT_TRUE(model && box);
    const int mesh = models.find(model->name);
    ASSERT_GE(mesh, 0);
    const render::Bounds& b = models.entry(mesh).bounds;
    EXPECT_NEAR(box->center.z - box->size.z / 2, b.min.z, 0.05f) << "its tail";
    EXPECT_NEAR(box->center.z + box->size.z / 2, b.max.z, 0.05f) << "its bumper";
    EXPECT_NEAR(box->center.x - box->size.x / 2, b.min.x, 0.05f);
    EXPECT_NEAR(box->center.x + box->size.x / 2, b.max.x, 0.05f);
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

TEST_F(WorldRenderTest, TheChaseCameraComesInShortOfATreeBehindTheVehicleButNotForOneItDrivesThrough) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    // The live follow camera and what it follows, moved together below.
    SceneObject* eye = nullptr;
    SceneObject* followed = nullptr;
    engine.scenes().activeScene()->forEachObject([&](SceneObject& o) {
        const FollowCamera* c = o.getComponent<FollowCamera>();
        if (followed || !c || !c->isActiveAndEnabled()) return;
        for (const Ref<SceneObject>& t : c->targets)
            if (SceneObject* s = t.get(); s && s->activeInHierarchy() && !followed) eye = &o, followed = s;
    });
    ASSERT_NE(followed, nullptr);
    frameNow();  // the town, planned round the level's roads
    // A tree of the town with no house near it.
    const Placement* tree = nullptr;
    for (const Placement& p : builder.town().placements()) {
        if (p.prop != Prop::Tree) continue;
        bool alone = true;
        for (const Placement& q : builder.town().placements())
            alone = alone && (q.prop != Prop::House || glm::length(q.position - p.position) > 30);
        if (alone) {
            tree = &p;
            break;
        }
    }
    ASSERT_NE(tree, nullptr);
    glm::vec3 back = placeOf(*eye) - placeOf(*followed);
    back.y = 0;
    back = glm::normalize(back);
    const auto putAt = [&](glm::vec3 ground) {
        const glm::vec3 by = ground - placeOf(*followed);
        followed->transform().translate({by.x, 0, by.z});
        eye->transform().translate({by.x, 0, by.z});
        return frameNow().camera.eye;
    };
    const auto fromFollowed = [&](glm::vec3 e) {
        const glm::vec3 d = e - placeOf(*followed);
        return std::hypot(d.x, d.z);
    };
    // Out in the open, 40 m from the tree: the whole rig behind.
    const float open = fromFollowed(putAt(tree->position - back * 40.0f));
    EXPECT_NEAR(open, CameraRig{}.distance, 0.5f);
    // The tree 5 m behind: the camera comes in short of it, not into it.
    const glm::vec3 near = putAt(tree->position - back * 5.0f);
    EXPECT_LT(fromFollowed(near), 5);
    EXPECT_GE(fromFollowed(near), CameraRig{}.nearest - 0.1f);
    // Going through the tree: the camera stays out where it was.
    EXPECT_NEAR(fromFollowed(putAt(tree->position)), open, 0.5f);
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

TEST_F(WorldRenderTest, ThePickupIsSeenRoundTheSledgeWithStarsRisingThenCloser) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    prefs().setInt(keys::currency, 120);
    SceneObject& pickup = at("Levels/Level 0/Pickup");
    gm.player->transform().setPosition(pickup.transform().position() + Vector3{0, 0, -2});
    frames(2);
    enter("Levels/Level 0/Pickup");
    ASSERT_TRUE(active("CutScenes/PickUp_CutScene"));
    runSeconds(0.8);
    draw("pickup-cut-scene");
    const glm::vec3 sledge = placeOf(*gm.player);
    const render::Frame& wide = frameNow();
    // Not the chase camera (8 m behind, 3.5 up): the wide turn, 11 m off and 5 up.
    EXPECT_NEAR(glm::length(glm::vec2(wide.camera.eye.x - sledge.x, wide.camera.eye.z - sledge.z)), 11, 0.5f);
    EXPECT_NEAR(wide.camera.eye.y - sledge.y, 5, 0.5f);
    EXPECT_LT(glm::length(onScreen(wide.camera, sledge)), 0.5f);
    EXPECT_GT(particlesNear(wide, sledge + glm::vec3(0, 1.6f, 0), 5), 20u) << "the stars of the pickup";
    // The elves beside it, by the gift.
    for (const char* elf : {"CutScenes/PickUp_CutScene/Elf", "CutScenes/PickUp_CutScene/Elf 2"}) {
        const glm::vec3 e = placeOf(at(elf));
        EXPECT_TRUE(seen(wide.camera, e + glm::vec3(0, 0.6f, 0))) << elf;
        EXPECT_LT(glm::length(e - placeOf(pickup)), 10) << elf;
    }
    // Three seconds in, cut to the closer turn.
    runSeconds(2.5);
    const render::Frame& close = frameNow();
    EXPECT_NEAR(glm::length(glm::vec2(close.camera.eye.x - sledge.x, close.camera.eye.z - sledge.z)), 6.5f, 0.5f);
}

TEST_F(WorldRenderTest, TheEndingFollowsSantaWalkingTheGiftToTheDoor) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    prefs().setInt(keys::currency, 120);
    enter("Levels/Level 0/Pickup");
    runSeconds(6);
    // Up the last street into the delivery point, as a player drives it.
    const Transform& delivery = at("Levels/Level 0/Delivery").transform();
    gm.player->transform().setPosition(delivery.position() - delivery.forward() * 5.0f);
    gm.player->transform().setRotation(delivery.rotation());
    frames(1);
    enter("Levels/Level 0/Delivery");
    ASSERT_TRUE(active("Levels/Level 0/Ending_CutScene"));
    const SceneObject& walker = at("Levels/Level 0/Ending_CutScene/Walker");
    const glm::vec3 boy = placeOf(at("Levels/Level 0/Ending_CutScene/Boy"));
    {
        // From the first moment: Santa by the sledge, the sledge in the shot.
        const render::Frame& f = frameNow();
        EXPECT_LT(glm::length(placeOf(walker) - placeOf(*gm.player)), 2.5f);
        EXPECT_TRUE(seen(f.camera, placeOf(walker) + glm::vec3(0, 1, 0)));
        EXPECT_TRUE(seen(f.camera, placeOf(*gm.player)));
    }
    runSeconds(1.2);
    draw("ending-leaving-the-sledge");
    runSeconds(2);
    draw("ending-walker");
    // Over his shoulder, the child waiting at the door.
    EXPECT_TRUE(seen(frameNow().camera, boy + glm::vec3(0, 0.8f, 0)));
    for (const double later : {0.0, 1.5}) {  // both shots
        runSeconds(later);
        const render::Frame& f = frameNow();
        const glm::vec2 s = onScreen(f.camera, placeOf(walker) + glm::vec3(0, 1, 0));
        EXPECT_LT(std::abs(s.x), 0.8f) << later;
        EXPECT_LT(std::abs(s.y), 0.8f) << later;
        EXPECT_LT(glm::length(f.camera.eye - placeOf(walker)), 9) << later;
    }
}

TEST_F(WorldRenderTest, TheTruckEndingShowsSantaCarryingAPresentFromTheTruckToTheChildAtTheDoor) {
    GameManager& gm = boarded(AvailableMode::TRUCK_MODE, 0);
    prefs().setInt(keys::currency, 120);
    enter("TruckLevels/Level 0/Pickup");
    runSeconds(6);
    const Transform& delivery = at("TruckLevels/Level 0/Delivery").transform();
    gm.player->transform().setPosition(delivery.position() - delivery.forward() * 6.5f);
    gm.player->transform().setRotation(delivery.rotation());
    frames(1);
    enter("TruckLevels/Level 0/Delivery");
    ASSERT_TRUE(active("TruckLevels/Level 0/EndingCutScene"));
    const SceneObject& walker = at("TruckLevels/Level 0/EndingCutScene/Walker");
    const glm::vec3 truck = placeOf(*gm.player);
    const glm::vec3 boy = placeOf(at("TruckLevels/Level 0/EndingCutScene/Boy"));
    const glm::vec3 house = placeOf(at("TruckLevels/Level 0/Delivery/House"));
    {
        // Santa getting out, and the truck he left, in the first shot.
        const render::Frame& f = frameNow();
        EXPECT_LT(glm::length(placeOf(walker) - truck), 2.5f);
        EXPECT_TRUE(seen(f.camera, placeOf(walker) + glm::vec3(0, 1, 0)));
        EXPECT_TRUE(seen(f.camera, truck + glm::vec3(0, 1.5f, 0)));
    }
    runSeconds(1.2);
    draw("truck-ending-leaving-the-truck");
    // Red: Santa and the truck, not only the house's warm walls.
    EXPECT_GT(share(0, 0, 1280, 720, red), 0.03);
    runSeconds(2);
    draw("truck-ending-walker");
    // Over his shoulder, the child and the house's door ahead.
    const render::Frame& f = frameNow();
    EXPECT_TRUE(seen(f.camera, boy + glm::vec3(0, 0.8f, 0)));
    EXPECT_TRUE(seen(f.camera, house + glm::vec3(0, 2, 0)));
    EXPECT_LT(glm::length(f.camera.eye - placeOf(walker)), 9);
    // Held upright, Santa and the child both in the picture.
    draw("truck-ending-portrait", 720, 1280);
    builder.build(engine, 9.0f / 16.0f, frame);
    EXPECT_TRUE(seen(frame.camera, placeOf(walker) + glm::vec3(0, 1, 0)));
    EXPECT_TRUE(seen(frame.camera, boy + glm::vec3(0, 0.8f, 0)));
}

TEST_F(WorldRenderTest, TheFlyingEndingIsOnTheGroundWhereSantaLandedTheSleighByTheHouse) {
    GameManager& gm = boarded(AvailableMode::FLY_MODE, 0);
    enter("FlyLevels/Level 0/Pickup");
    runSeconds(6);
    gm.player->transform().setPosition(at("FlyLevels/Level 0/Delivery").transform().position());
    frames(1);
    enter("FlyLevels/Level 0/Delivery");
    ASSERT_TRUE(active("FlyLevels/Level 0/Ending_CutScene"));
    const SceneObject& walker = at("FlyLevels/Level 0/Ending_CutScene/Walker");
    const glm::vec3 sleigh = placeOf(at("FlyLevels/Level 0/Ending_CutScene/Sleigh"));
    const glm::vec3 boy = placeOf(at("FlyLevels/Level 0/Ending_CutScene/Boy"));
    const glm::vec3 house = placeOf(at("FlyLevels/Level 0/Delivery/House"));
    EXPECT_NEAR(sleigh.y, house.y, 0.01f) << "landed";
    EXPECT_LT(std::abs(placeOf(walker).y - house.y), 0.01f);
    {
        const render::Frame& f = frameNow();
        EXPECT_TRUE(seen(f.camera, placeOf(walker) + glm::vec3(0, 1, 0)));
        EXPECT_TRUE(seen(f.camera, sleigh + glm::vec3(0, 1, 0)));
        EXPECT_LT(f.camera.eye.y - house.y, 8) << "on the ground, not up where the delivery was flown";
    }
    runSeconds(1.2);
    draw("fly-ending-leaving-the-sleigh");
    runSeconds(2);
    draw("fly-ending-walker");
    EXPECT_TRUE(seen(frameNow().camera, boy + glm::vec3(0, 0.8f, 0)));
    draw("fly-ending-portrait", 720, 1280);
    builder.build(engine, 9.0f / 16.0f, frame);
    EXPECT_TRUE(seen(frame.camera, placeOf(walker) + glm::vec3(0, 1, 0)));
    EXPECT_TRUE(seen(frame.camera, boy + glm::vec3(0, 0.8f, 0)));
}

TEST_F(WorldRenderTest, TheRouteArrowStandsClearOverTheRoofOfTheTruckThatPassesUnderIt) {
    boarded(AvailableMode::TRUCK_MODE, 0);
    ASSERT_TRUE(active("TruckLevels/Level 0/StartDirection"));
    const int arrow = models.find("arrow"), truck = models.find("truck");
    ASSERT_GE(arrow, 0);
    const float roof = models.entry(truck).bounds.max.y;
    int arrows = 0;
    for (double t = 0; t < 2.6; t += 0.3) {  // round its bobbing
        runSeconds(0.3);
        const render::Frame& f = frameNow();
        for (const render::DrawList::Batch& b : f.list.batches())
            if (b.mesh == arrow)
                for (std::uint32_t i = b.first; i < b.first + b.count; ++i, ++arrows) {
                    const glm::mat4& m = f.list.sortedInstances()[i].model;
                    EXPECT_GT(m[3].y + models.entry(arrow).bounds.min.y * glm::length(glm::vec3(m[1])), roof + 0.2f);
                }
    }
    EXPECT_GT(arrows, 0) << "the arrow was drawn";
}

// Met up close, as the player drives under it, the arrow would fill the view
// from the chase camera: it shrinks away as the camera comes to it.
TEST_F(WorldRenderTest, TheRouteArrowShrinksAwayAsThePlayerPassesUnderIt) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    ASSERT_TRUE(active("Levels/Level 0/StartDirection"));
    const int arrow = models.find("arrow");
    ASSERT_GE(arrow, 0);
    const Vector3 marker = at("Levels/Level 0/StartDirection").transform().position();
    const Vector3 ahead = gm.player->transform().forward();
    float whole = 0;
    int between = 0, gone = 0;
    for (const float behind : {40.0f, 12.0f, 8.0f, 5.0f, 2.0f, 0.0f, -4.0f}) {
        gm.player->transform().setPosition({marker.x - ahead.x * behind, 0, marker.z - ahead.z * behind});
        runSeconds(0.5);
        const render::Frame& f = frameNow();
        float size = 0;
        for (const render::DrawList::Batch& b : f.list.batches())
            if (b.mesh == arrow) size = glm::length(glm::vec3(f.list.sortedInstances()[b.first].model[1]));
        const float away = glm::length(glm::vec2(marker.x - f.camera.eye.x, marker.z - f.camera.eye.z));
        SCOPED_TRACE(testing::Message() << "the camera " << away << " m from the arrow");
        if (away > 18.5f) {
            EXPECT_GT(size, 0);
            whole = size;
        } else if (away < 7.5f) {
            EXPECT_EQ(size, 0);
            ++gone;
        } else if (away > 9 && away < 17.5f) {
            EXPECT_GT(size, 0);
            EXPECT_LT(size, whole);
            ++between;
        } else {
            EXPECT_LE(size, whole);
        }
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(between, 0);
    EXPECT_GT(gone, 0);
}

TEST_F(WorldRenderTest, TheGiftSantaCarriesIsAParcelInHisArmsAndTheSameSizeAtTheDoor) {
    load(AvailableMode::SLEDGE_MODE, 0);
    const int gift = models.find("gift");
    ASSERT_GE(gift, 0);
    const render::Bounds& b = models.entry(gift).bounds;
    for (const char* ending : {"Levels/Level 0/Ending_CutScene", "TruckLevels/Level 0/EndingCutScene", "FlyLevels/Level 0/Ending_CutScene"}) {
        const std::string e = ending;
        const Transform& carried = at(e + "/Walker/SantaWalking/Gift").transform();
        const Transform& santa = at(e + "/Walker").transform();
        const float scale = carried.lossyScale().x;
        // Held before his chest: narrower than his shoulders and arms, below his beard.
        EXPECT_LT((b.max.x - b.min.x) * scale, 0.65f) << e;
        const float bottom = carried.position().y - santa.position().y + b.min.y * scale;
        const float top = carried.position().y - santa.position().y + b.max.y * scale;
        EXPECT_GT(bottom, 0.6f) << e;
        EXPECT_LT(top, 1.5f) << e;
        EXPECT_NEAR(at(e + "/DeliveredGift").transform().lossyScale().x, scale, 1e-4f) << e << ": put down as carried";
    }
}

TEST_F(WorldRenderTest, TheRacingOpeningShowsTheRivalsLinedUpBesideThePlayer) {
    GameManager& gm = play(AvailableMode::RACING_MODE, 1);
    runSeconds(1.6);
    ASSERT_TRUE(active("Openings/Racing/Opening 1"));
    draw("racing-opening");
    const render::Frame& f = frameNow();
    const glm::vec3 player = placeOf(*gm.player);
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), glm::vec3(render::vec(gm.player->transform().forward()))));
    EXPECT_TRUE(seen(f.camera, player));
    float sides[2] = {0, 0};
    int i = 0;
    for (const char* rival : {"Jingle", "Twinkle"}) {
        // Shown where the rival starts once its level is on, beside the player.
        const glm::vec3 shown = placeOf(at(std::string("Openings/Racing/Opening 1/") + rival));
        const glm::vec3 starts = placeOf(at(std::string("RacingLevels/Level 1/Opponents/") + rival));
        EXPECT_LT(glm::length(shown - starts), 0.05f) << rival;
        EXPECT_TRUE(seen(f.camera, shown)) << rival;
        sides[i++] = glm::dot(shown - player, side);
        EXPECT_LT(std::abs(glm::dot(shown - player, glm::vec3(render::vec(gm.player->transform().forward())))), 1.5f) << rival << " level with the player";
    }
    EXPECT_GT(std::abs(sides[0]), 2.5f);
    EXPECT_GT(std::abs(sides[1]), 2.5f);
    EXPECT_LT(sides[0] * sides[1], 0) << "one on either side";
    // The rivals' colours on screen, teal and purple.
    EXPECT_GT(share(0, 360, 1280, 720, [](Color c) { return c.g > 0.35f && c.b > 0.3f && c.r < 0.25f; }), 0.002) << "teal";
    EXPECT_GT(share(0, 360, 1280, 720, [](Color c) { return c.b > 0.35f && c.r > 0.25f && c.g < 0.25f; }), 0.002) << "purple";
    // Held upright, the three still on the start line in the picture.
    draw("racing-opening-portrait", 720, 1280);
    builder.build(engine, 9.0f / 16.0f, frame);
    EXPECT_TRUE(seen(frame.camera, player));
    for (const char* rival : {"Jingle", "Twinkle"})
        EXPECT_TRUE(seen(frame.camera, placeOf(at(std::string("Openings/Racing/Opening 1/") + rival)))) << rival;
}

// The win's confetti falls over the interface, but not over a full-screen
// ad asked for on the way out: nothing of the game is drawn over that.
TEST_F(WorldRenderTest, TheConfettiIsNotDrawnOverAFullScreenAd) {
    settleInMainMenu();
    boarded(AvailableMode::SLEDGE_MODE, 0);
    GameManager::instance()->showWin();
    engine.time().setTimeScale(0);
    runSeconds(0.5);
    const auto green = [](Color c) { return c.g > 0.4f && c.g > 1.8f * c.r && c.g > 1.2f * c.b; };
    draw("win-confetti");
    // Below where the stand-in ad puts its creative (whose art has green of its own).
    EXPECT_GT(share(0, 450, 1280, 720, green), 0.0005) << "the green confetti";
    service("ads.showDuration", 30.0);
    CSUtility::Instance()->adTimerInter = 0;
    ASSERT_TRUE(CSUtility::Instance()->ShowInterestitial(nullptr));
    runUntil([&] { return AdService::of(engine).adOnScreen() != nullptr; }, 3);
    ASSERT_NE(AdService::of(engine).adOnScreen(), nullptr);
    draw("win-under-an-ad");
    EXPECT_EQ(share(0, 450, 1280, 720, green), 0.0);
}

TEST_F(WorldRenderTest, TheWinPanelsCoinsCountUpWhileItsTextIsWhatTheLevelEarned) {
    prefs().setInt(keys::currency, 500);
    boarded(AvailableMode::SLEDGE_MODE, 0);
    GameManager::instance()->coinTaken(240);
    engine.time().setTimeScale(0);  // as the win leaves it
    GameManager::instance()->showWin();
    frames(1);
    const SceneObject& coins = at("Canvas/Win_Panel/Coins");
    const CountUp* count = coins.getComponent<CountUp>();
    ASSERT_NE(count, nullptr);
    const std::string text = coins.getComponent<Text>()->text;
    EXPECT_EQ(text, "240");
    const double now = engine.time().realTime();
    EXPECT_LT(std::stoi(count->shown(text, now)), 40);
    draw("win-counting");
    runSeconds(0.5);
    const int midway = std::stoi(count->shown(coins.getComponent<Text>()->text, engine.time().realTime()));
    EXPECT_GT(midway, 40);
    EXPECT_LT(midway, 240);
    runSeconds(1.5);
    EXPECT_EQ(count->shown(coins.getComponent<Text>()->text, engine.time().realTime()), "240");
    EXPECT_EQ(coins.getComponent<Text>()->text, "240");
    draw("win-counted");
}

TEST_F(WorldRenderTest, OnAPortraitScreenTheSledgeIsInTheMiddleUnderTheSkyOverTheSnow) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    runSeconds(0.5);
    draw("level-in-play-portrait", 720, 1280);
    EXPECT_EQ(picture->w, 720);
    EXPECT_EQ(picture->h, 1280);
    // The sky above the middle, between the top bar and the roofs.
    EXPECT_GT(share(160, 160, 560, 330, nightSky), 0.8);
    // Snow at the roadside, left of the sledge.
    EXPECT_GT(share(0, 570, 80, 660, snow), 0.5);
    // The sledge in the middle of the lower half, with room either side:
    // the camera sees wider and from further back on a tall screen.
    EXPECT_GT(share(290, 700, 430, 870, red), 0.3);
    EXPECT_LT(share(0, 700, 230, 950, red), 0.02);
    EXPECT_LT(share(490, 700, 720, 950, red), 0.02);
}

TEST_F(WorldRenderTest, TheMainMenuIsLaidOverTheTownAtNight) {
    settleInMainMenu().hideBanner();  // the layout of the whole screen, without a banner's strip
    runSeconds(2);
    draw("main-menu");
    // The Play control, as in 2D.
    const Color play = pixel(530, 360);
    EXPECT_NEAR(play.r, 0xB2 / 255.0f, 0.06f);
    // Under the panel's veil, warm windows and the snowy ground of the town.
    const double windows = share(0, 300, 1280, 720, [](Color c) { return c.r > c.b + 0.12f && c.g > c.b + 0.05f; });
    EXPECT_GT(windows, 0.002);
    EXPECT_GT(share(0, 600, 1280, 720, [](Color c) { return c.b > 0.45f && c.r > 0.3f; }), 0.3);
    // The sky above, with the title over it.
    EXPECT_GT(share(0, 20, 300, 200, nightSky), 0.8);
}

// Where a mode card's vehicle is drawn: its Preview's rectangle (284 x 160
// canvas units, 102 above the card's middle), in pixels of a w x h picture.
struct PreviewBox {
    int x0, y0, x1, y1;
};
PreviewBox previewOf(float cardX, int w, int h) {
    const float scale = std::min(w / 1280.0f, h / 720.0f);
    const float cx = w / 2.0f + cardX * scale, cy = h / 2.0f - 102 * scale;
    return {static_cast<int>(cx - 142 * scale), static_cast<int>(cy - 80 * scale), static_cast<int>(cx + 142 * scale),
            static_cast<int>(cy + 80 * scale)};
}

TEST_F(WorldRenderTest, EachModeCardShowsItsVehicleTurningAboveItsNameAndOnlyThere) {
    settleInMainMenu().hideBanner();  // the cards where the whole screen puts them, without a banner's strip
    at("Canvas/MainPanel").setActive(false);
    at("Canvas/ModePanel").setActive(true);
    runSeconds(1);
    // The card's own blue is not what is looked for: the vehicles' colours are.
    const auto reindeer = [](Color c) { return c.r > 0.2f && c.r > c.b + 0.1f && c.g > c.b && c.r < 0.7f; };
    const auto teal = [](Color c) { return c.g > 0.35f && c.b > 0.3f && c.r < 0.25f && c.g > c.b - 0.05f; };
    const struct {
        const char* card;
        float x;
        bool team, rival;
    } cards[] = {{"Sledge", -480, true, false}, {"Truck", -160, false, false}, {"Fly", 160, true, false}, {"Racing", 480, true, true}};
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        draw("mode-panel-" + std::to_string(w) + "x" + std::to_string(h), w, h);
        for (const auto& c : cards) {
            SCOPED_TRACE(std::string(c.card) + " at " + std::to_string(w) + "x" + std::to_string(h));
            const PreviewBox b = previewOf(c.x, w, h);
            EXPECT_GT(share(b.x0, b.y0, b.x1, b.y1, red), 0.004) << "the red body";
            if (c.team) {
                EXPECT_GT(share(b.x0, b.y0, b.x1, b.y1, reindeer), 0.01) << "the brown team";
            }
            EXPECT_EQ(share(b.x0, b.y0, b.x1, b.y1, teal) > 0.003, c.rival) << "a teal rival beside it on the racing card alone";
        }
    }
    // Turning: a moment later the sledge's card is another picture.
    draw("mode-panel");
    const PreviewBox b = previewOf(-480, 1280, 720);
    const double before = share(b.x0, b.y0, b.x1, b.y1, reindeer);
    SDL_Surface* first = picture;
    picture = nullptr;
    runSeconds(2);
    draw("mode-panel-later");
    bool changed = false;
    for (int y = b.y0; y < b.y1 && !changed; ++y)
        changed = std::memcmp(static_cast<const Uint8*>(first->pixels) + y * first->pitch + b.x0 * 4,
                              static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + b.x0 * 4,
                              static_cast<std::size_t>(b.x1 - b.x0) * 4) != 0;
    SDL_FreeSurface(first);
    EXPECT_TRUE(changed);
    EXPECT_GT(before, 0.01);
    // Never in the world: no instance stands where the cards' objects are.
    const render::Frame& f = frameNow();
    for (const render::DrawList::Batch& batch : f.list.batches())
        for (std::uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
            const glm::vec3 p(f.list.sortedInstances()[i].model[3]);
            EXPECT_GT(glm::length(glm::vec2(std::abs(p.x) - 480, p.z)), 4.0f) << "a model at " << p.x << ", " << p.z;
        }
    // Under the loading panel that covers the mode panel, no vehicle shows.
    at("Canvas/loadingToLevels").setActive(true);
    frames(1);
    draw("mode-panel-loading");
    EXPECT_LT(share(b.x0, b.y0, b.x1, b.y1, red), 0.002);
}

// Lit windows: warm and bright.
bool litWindow(Color c) { return c.r > 0.85f && c.g > 0.65f && c.b < 0.62f && c.r > c.b + 0.3f; }

TEST_F(WorldRenderTest, EachModesOpeningLooksRoundAStreetOfLitHouses) {
    // Through the opening's shots, as the player first sees the level.
    const struct {
        AvailableMode mode;
        int level;
    } openings[] = {{AvailableMode::TRUCK_MODE, 0}, {AvailableMode::TRUCK_MODE, 5}, {AvailableMode::SLEDGE_MODE, 3},
                    {AvailableMode::RACING_MODE, 7}};
    for (const auto& o : openings) {
        play(o.mode, o.level);
        for (const double at : {1.0, 3.5}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(o.mode)) + " level " + std::to_string(o.level) + " at " + std::to_string(at));
            runSeconds(at - (engine.time().time() - setupAt));
            draw("opening-" + std::to_string(static_cast<int>(o.mode)) + "-" + std::to_string(o.level) + "-" + std::to_string(static_cast<int>(at * 10)));
            EXPECT_GT(share(0, 0, 1280, 660, litWindow), 0.0007) << "lit windows";
            // A house close by in the shot, not only far down the road.
            const render::Frame& f = frameNow();
            int near = 0;
            for (const render::DrawList::Batch& b : f.list.batches())
                if (b.pass == render::Pass::Opaque && b.mesh == models.find("house"))
                    for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
                        const glm::vec3 p(f.list.sortedInstances()[i].model[3]);
                        near += glm::length(p - f.camera.eye) < 45 && seen(f.camera, p + glm::vec3(0, 3, 0)) ? 1 : 0;
                    }
            EXPECT_GE(near, 1) << "a house within 45 m in view";
        }
    }
}

TEST_F(WorldRenderTest, SnowFallsAndTheSameMomentDrawsTheSamePicture) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    runSeconds(1);
    const render::Frame& f = frameNow();
    EXPECT_GT(particlesNear(f, f.camera.eye, render::Effects::kSnowBox), 100u);
    draw("snow-falling");
    SDL_Surface* first = picture;
    picture = nullptr;
    draw("snow-falling");
    ASSERT_EQ(first->pitch, picture->pitch);
    EXPECT_EQ(std::memcmp(first->pixels, picture->pixels, static_cast<std::size_t>(first->pitch * first->h)), 0);
    // A moment later the flakes are elsewhere.
    frames(3);
    draw("snow-falling-later");
    EXPECT_NE(std::memcmp(first->pixels, picture->pixels, static_cast<std::size_t>(first->pitch * first->h)), 0);
    SDL_FreeSurface(first);
}

TEST_F(WorldRenderTest, TheShopShowsTheSledgeOnShowFromTheShowroomCamera) {
    settleInMainMenu();
    at("Canvas/MainPanel").setActive(false);
    at("Canvas/vehicleSelectPanel").setActive(true);
    at("Showroom/Models/Frost Glider").setActive(true);
    frames(2);
    draw("shop");
    const render::Frame& f = frameNow();
    EXPECT_EQ(f.camera.eye, placeOf(at("Showroom/Camera")));
    EXPECT_LT(glm::length(onScreen(f.camera, placeOf(at("Showroom/Models/Frost Glider")))), 0.6f);
    // Its blue body below the middle.
    EXPECT_GT(share(500, 330, 800, 480, [](Color c) { return c.b > 0.45f && c.b > 1.5f * c.r && c.g < 0.6f; }), 0.05);
}

TEST_F(WorldRenderTest, SantasLegsSwingAsHeWalksAndHangStillWhenHeStands) {
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 0);
    runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
    gm.HideObjective();
    const int leg = models.find("santa/leg_left");
    ASSERT_GE(leg, 0);
    // How far his left leg is turned from straight down, in degrees, this frame.
    const auto legTurn = [&] {
        const render::Frame& f = frameNow();
        for (const render::DrawList::Batch& b : f.list.batches())
            if (b.mesh == leg && b.count > 0) {
                const glm::vec3 down = glm::normalize(glm::vec3(f.list.sortedInstances()[b.first].model[1]));
                return glm::degrees(std::acos(std::clamp(down.y, -1.0f, 1.0f)));
            }
        return -1.0f;
    };
    EXPECT_NEAR(legTurn(), 0, 0.5f) << "standing";
    ControlInput::of(engine).walk = {0, 1};
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        widest = std::max(widest, legTurn());
    }
    EXPECT_GT(widest, 15) << "walking";
    ControlInput::of(engine).release();
    frames(5);
    EXPECT_NEAR(legTurn(), 0, 0.5f) << "stopped";
}

}  // namespace
}  // namespace yt
