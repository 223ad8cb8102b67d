#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ads/core/CSGooglePlayReviewManager.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/GameScreen.h"
#include "platform/kits/TouchControl.h"
#include "platform/services/AdService.h"
#include "platform/services/Consent.h"
#include "platform/services/StoreReview.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Look.h"
#include "platform/ui/Text.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

// Frames drawn offscreen, checked for what can be checked without a person:
// the size, that something was drawn, the colour where an element's
// rectangle says it is, and the layout: the rectangles the interface was laid
// out in and where every text went.
class DesktopRenderTest : public test::GamePlayTest {
protected:
    SDL_Surface* picture = nullptr;
    InterfaceView layout;               // the last frame's interface rectangles
    std::vector<TextPlacement> texts;  // and its texts
    void TearDown() override {
        if (picture) SDL_FreeSurface(picture);
    }
    void draw(int w = 1280, int h = 720, WorldPicture world = WorldPicture::ThreeD) {
        if (picture) SDL_FreeSurface(picture);
        picture = DesktopApp::render(engine, w, h, world, {}, [&](const GameScreen& screen, const Painter& painter) {
            layout = screen.interface();
            texts = painter.texts();
        });
        ASSERT_NE(picture, nullptr) << SDL_GetError();
    }
    void needFont() {
        if (DesktopApp::fontFile().empty()) GTEST_SKIP() << "no font to measure texts with";
    }
    RectF rect(const std::string& path) {
        RectF r;
        EXPECT_TRUE(layout.rectOf(at(path), r)) << path << " was not drawn";
        return r;
    }
    const TextPlacement* textStarting(const std::string& start) const {
        for (const TextPlacement& t : texts)
            if (t.text.rfind(start, 0) == 0) return &t;
        return nullptr;
    }
    // Every text of the frame was drawn inside the box it was given.
    void expectEveryTextInsideItsBox(const std::string& where) const {
        for (const TextPlacement& t : texts)
            EXPECT_TRUE(inside(t.bounds, t.box)) << where << ": '" << t.text << "' at " << t.pixelSize << " px is "
                                                 << show(t.bounds) << " in its box " << show(t.box);
    }
    static bool inside(const RectF& a, const RectF& b) {
        constexpr float e = 0.01f;
        return a.x >= b.x - e && a.y >= b.y - e && a.x + a.w <= b.x + b.w + e && a.y + a.h <= b.y + b.h + e;
    }
    static bool overlap(const RectF& a, const RectF& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    static std::string show(const RectF& r) {
        return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
               std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + ")";
    }
    // `object` and the objects under it that carry a T.
    template <typename T>
    static void withComponent(SceneObject& object, std::vector<SceneObject*>& out) {
        if (object.getComponent<T>()) out.push_back(&object);
        for (const auto& child : object.children()) withComponent<T>(*child, out);
    }
    // The mean brightness of a patch of the picture.
    float brightness(int x, int y, int size = 24) const {
        float sum = 0;
        for (int j = y; j < y + size; ++j)
            for (int i = x; i < x + size; ++i) {
                const Color c = pixel(i, j);
                sum += (c.r + c.g + c.b) / 3;
            }
        return sum / static_cast<float>(size * size);
    }
    Color pixel(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    static bool near(Color a, Color b, float by = 0.03f) {
        return std::abs(a.r - b.r) < by && std::abs(a.g - b.g) < by && std::abs(a.b - b.b) < by;
    }
    // Dark just inside two corners of `r`, whatever is behind it.
    void expectDark(const RectF& r, const std::string& where) const {
        EXPECT_LT(brightness(static_cast<int>(r.x) + 4, static_cast<int>(r.y) + 4, 12), 0.3f) << where;
        EXPECT_LT(brightness(static_cast<int>(r.x + r.w) - 16, static_cast<int>(r.y + r.h) - 16, 12), 0.3f) << where;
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
    settleInMainMenu().hideBanner();  // the layout of the whole screen, without a banner's strip
    runSeconds(2);
    draw();
    EXPECT_EQ(picture->w, 1280);
    EXPECT_EQ(picture->h, 720);
    EXPECT_GT(colours(), 4u);
    // Play: 260x72 at the centre; its left part is clear of its label.
    EXPECT_TRUE(near(pixel(530, 360), kButton));
    // In 2D the panel's blue is round it (in 3D the town shows through it: WorldRenderTest).
    draw(1280, 720, WorldPicture::Flat);
    EXPECT_TRUE(near(pixel(530, 360), kButton));
    EXPECT_TRUE(near(pixel(100, 650), Color{0x14 / 255.0f, 0x32 / 255.0f, 0x5C / 255.0f, 1}));
}

TEST_F(DesktopRenderTest, OnAPhoneShapedScreenTheSameMenuFitsItsWidth) {
    settleInMainMenu().hideBanner();  // the layout of the whole screen, without a banner's strip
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
    // The yellow of the stand-in title across the top, and under it the
    // creative of one of our games in place of the backdrop.
    bool marked = false;
    for (int x = 400; x < 880 && !marked; ++x) marked = near(pixel(x, 40), Color{0.98f, 0.85f, 0.2f, 1}, 0.2f);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(near(pixel(640, 230), Color{0.05f, 0.05f, 0.09f, 1}, 0.1f)) << "no creative";
}

TEST_F(DesktopRenderTest, AFullScreenAdCoversALargeBannerShownUnderIt) {
    needFont();
    CSUtility& f = settleInMainMenu();
    f.showBigBanner(AdPosition::BottomLeft);
    const auto bigBannerShown = [&] {
        for (const auto& b : AdService::of(engine).visibleBanners())
            if (b->format() == AdFormat::BigBanner) return true;
        return false;
    };
    runUntil(bigBannerShown, 3);
    ASSERT_TRUE(bigBannerShown());
    draw();
    ASSERT_NE(textStarting("Stand-in ad: large banner"), nullptr);
    const Color under = pixel(20, 700);  // inside the banner at the bottom left
    f.ShowInterestitial();
    runUntil([&] { return AdService::of(engine).adOnScreen() != nullptr; }, 3);
    ASSERT_NE(AdService::of(engine).adOnScreen(), nullptr);
    ASSERT_FALSE(AdService::of(engine).visibleBanners().empty());  // still up behind the ad
    draw();
    EXPECT_EQ(textStarting("Stand-in ad: large banner"), nullptr);
    EXPECT_FALSE(near(pixel(20, 700), under));
    EXPECT_TRUE(near(pixel(20, 700), pixel(1260, 700)));  // the ad's own dark, as elsewhere
}

// ---- Texts in their boxes, controls clear of panels ------------------------

struct ScreenSize {
    int w, h;
};
std::string named(const ScreenSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// From a small portrait window to a large monitor, through the usual shapes.
const std::vector<ScreenSize> kScreens = {{1280, 720}, {405, 720},  {720, 1280}, {2560, 1440},
                                          {1280, 800}, {1024, 768}, {1440, 960}, {1000, 1000}};

// The caption of a cut-scene over the shot: read at a glance, yet only a
// slim band along the bottom, so the shot above it stays whole.
TEST_F(DesktopRenderTest, ACutScenesCaptionIsASlimBandAlongTheBottomThatLeavesTheShotClear) {
    needFont();
    prefs().setInt("currency", 120);
    boarded(AvailableMode::SLEDGE_MODE, 0);
    enter("Levels/Level 0/Pickup");
    ASSERT_TRUE(active("CutScenes/PickUp_CutScene"));
    const std::string caption = at("CutScenes/PickUp_CutScene").getComponent<Caption>()->text;
    ASSERT_FALSE(caption.empty());
    for (const ScreenSize& s : kScreens) {
        draw(s.w, s.h);
        const TextPlacement* t = textStarting(caption);
        ASSERT_NE(t, nullptr) << named(s);
        const auto h = static_cast<float>(s.h), w = static_cast<float>(s.w);
        EXPECT_GT(t->box.y, h * 0.86f) << show(t->box) << " at " << named(s);
        EXPECT_LE(t->box.y + t->box.h, h) << named(s);
        EXPECT_LT(t->box.h, h * 0.1f) << show(t->box) << " at " << named(s);
        EXPECT_GT(t->box.w, w * 0.6f) << named(s);
        EXPECT_TRUE(inside(t->bounds, t->box)) << "'" << t->text << "' at " << t->pixelSize << " px, " << named(s);
        EXPECT_GE(t->pixelSize, std::max(16.0f * std::min(w, h) / 720, InterfaceView::kSmallestText)) << named(s);
    }
}

TEST_F(DesktopRenderTest, TheLargeBannerOfALoadingScreenHoldsItsLabelInsideItsBox) {
    needFont();
    settleInMainMenu();
    play(AvailableMode::SLEDGE_MODE, 0);
    at("Canvas/LoadingToMain_Panel").setActive(true);
    const auto bigBannerShown = [&] {
        for (const auto& b : AdService::of(engine).visibleBanners())
            if (b->format() == AdFormat::BigBanner) return true;
        return false;
    };
    runUntil(bigBannerShown, 3);
    ASSERT_TRUE(bigBannerShown());
    for (const ScreenSize& s : {ScreenSize{1280, 720}, ScreenSize{720, 1280}, ScreenSize{405, 720}}) {
        draw(s.w, s.h);
        const TextPlacement* label = textStarting("Stand-in ad: large banner");
        ASSERT_NE(label, nullptr) << named(s);
        EXPECT_GE(label->pixelSize, InterfaceView::kSmallestText) << named(s);
        // The strip itself is at the bottom left, the label within it.
        EXPECT_NEAR(label->box.x, 0, 20) << named(s);
        EXPECT_NEAR(label->box.y + label->box.h, static_cast<float>(s.h), 20) << named(s);
        expectEveryTextInsideItsBox(named(s));
    }
}

// The standard banner is served from the start and keeps a strip at the top
// while it is wanted: the menu's title and, in a level, the coin count, the
// timer and the pause control are laid out below it, on every screen shape.
TEST_F(DesktopRenderTest, TheStandardBannerKeepsItsStripAndTheInterfaceLiesBelowIt) {
    needFont();
    settleInMainMenu();
    const auto bannerShown = [&] {
        for (const auto& b : AdService::of(engine).visibleBanners())
            if (b->format() == AdFormat::Banner) return true;
        return false;
    };
    ASSERT_TRUE(bannerShown());
    const auto check = [&](const std::vector<std::string>& paths) {
        for (const ScreenSize& s : {ScreenSize{1280, 720}, ScreenSize{720, 1280}, ScreenSize{405, 720}}) {
            draw(s.w, s.h);
            const float strip = InterfaceView::bannerReserve(engine, {static_cast<float>(s.w), static_cast<float>(s.h)});
            EXPECT_GT(strip, 20) << named(s);
            const TextPlacement* label = textStarting("Stand-in ad: banner");
            ASSERT_NE(label, nullptr) << named(s);
            EXPECT_LE(label->box.y + label->box.h, strip) << named(s);  // the label is inside the strip
            for (const std::string& path : paths) {
                const RectF r = rect(path);
                EXPECT_GE(r.y, strip - 0.5f) << path << " " << show(r) << " under the banner's strip on " << named(s);
                EXPECT_LE(r.y + r.h, static_cast<float>(s.h) + 0.5f) << path << " below the screen on " << named(s);
            }
        }
    };
    check({"Canvas/MainPanel/Title", "Canvas/MainPanel/Play"});
    boarded(AvailableMode::SLEDGE_MODE, 0);
    ASSERT_TRUE(bannerShown()) << "the banner stays through the level's setup";
    check({"Canvas/TopBar/Coins", "Canvas/TopBar/Timer", "Canvas/TopBar/PauseBtn"});
    // Without the banner the interface takes the whole screen again.
    CSUtility::Instance()->hideBanner();
    draw(1280, 720);
    EXPECT_LT(rect("Canvas/TopBar/Timer").y, 40);
}

TEST_F(DesktopRenderTest, ALoadingPanelsBarStaysClearOfItsLargeBannerOnEveryScreen) {
    needFont();
    settleInMainMenu();
    const auto bigBannerShown = [&] {
        for (const auto& b : AdService::of(engine).visibleBanners())
            if (b->format() == AdFormat::BigBanner) return true;
        return false;
    };
    const auto check = [&](const std::string& bar) {
        runUntil(bigBannerShown, 3);
        ASSERT_TRUE(bigBannerShown()) << bar;
        for (const ScreenSize& s : kScreens) {
            draw(s.w, s.h);
            const TextPlacement* banner = textStarting("Stand-in ad: large banner");
            ASSERT_NE(banner, nullptr) << named(s);
            // The label's box is the strip's inside.
            EXPECT_FALSE(overlap(rect(bar), banner->box))
                << bar << " " << show(rect(bar)) << " under the banner " << show(banner->box) << " on " << named(s);
        }
    };
    at("Canvas/MainPanel/Play").getComponent<Button>()->click();
    frames(1);
    check("Canvas/loadingToModes/Bar");
    play(AvailableMode::SLEDGE_MODE, 0);
    at("Canvas/LoadingToMain_Panel").setActive(true);
    check("Canvas/LoadingToMain_Panel/Bar");
}

TEST_F(DesktopRenderTest, TheVehiclesNameAndPriceStandOnADarkPlateOverTheLitShowroom) {
    needFont();
    engine.scenes().load("MainMenu");
    frames(1);
    for (const char* control : {"Canvas/MainPanel/Play", "Canvas/ModePanel/Sledge", "Canvas/LevelSelectPanel/Level 0"}) {
        at(control).getComponent<Button>()->click();
        runSeconds(1.6);
    }
    ASSERT_TRUE(active("Canvas/vehicleSelectPanel"));
    const std::string display = "Canvas/vehicleSelectPanel/Displays/";
    const struct {
        const char* vehicle;
        std::vector<std::string> texts;
    } shown[] = {
        {"Classic Sledge", {"Classic Sledge", "Owned"}},
        {"Frost Glider", {"Frost Glider", "500 coins", "Or reach level 7"}},
    };
    for (const auto& v : shown) {
        while (!at(display + v.vehicle).activeSelf()) {
            at("Canvas/vehicleSelectPanel/Next").getComponent<Button>()->click();
            frames(1);
        }
        draw();
        const RectF plate = rect(display + v.vehicle + "/Plate");
        for (const std::string& t : v.texts) {
            const TextPlacement* p = textStarting(t);
            ASSERT_NE(p, nullptr) << t;
            EXPECT_TRUE(inside(p->bounds, plate)) << t << " " << show(p->bounds) << " off the plate " << show(plate);
        }
        expectDark(plate, v.vehicle);
    }
    // The balance too, on a tall screen where the lit house stands behind it.
    for (const ScreenSize& s : {ScreenSize{1280, 720}, ScreenSize{720, 1280}}) {
        draw(s.w, s.h);
        const RectF plate = rect("Canvas/vehicleSelectPanel/CoinsPlate");
        const std::string balance = at("Canvas/vehicleSelectPanel/Coins").getComponent<Text>()->text;
        for (const std::string& t : {std::string("Your coins"), balance}) {
            const auto p = std::find_if(texts.begin(), texts.end(), [&](const TextPlacement& d) { return d.text == t; });
            ASSERT_NE(p, texts.end()) << t;
            EXPECT_TRUE(inside(p->bounds, plate)) << t << " " << show(p->bounds) << " off the plate " << show(plate);
        }
        expectDark(plate, named(s));
    }
}

TEST_F(DesktopRenderTest, ACutScenesCaptionSitsAtTheFootOfTheScreenClearOfTheMiddle) {
    needFont();
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    prefs().setInt(keys::currency, 120);  // the pickup's price
    gm.player->transform().setPosition(at("Levels/Level 0/Pickup").transform().position() + Vector3{0, 0, -2});
    frames(2);
    enter("Levels/Level 0/Pickup");
    ASSERT_TRUE(active("CutScenes/PickUp_CutScene"));
    runSeconds(1);
    for (const ScreenSize& s : kScreens) {
        draw(s.w, s.h);
        const TextPlacement* caption = textStarting("The elves load the gift");
        ASSERT_NE(caption, nullptr) << named(s);
        const float h = static_cast<float>(s.h);
        // Below the middle band, where the shot keeps the sledge, and on the screen.
        EXPECT_GT(caption->box.y, h * 0.75f) << named(s) << " " << show(caption->box);
        EXPECT_LE(caption->box.y + caption->box.h, h) << named(s) << " " << show(caption->box);
        expectEveryTextInsideItsBox(named(s));
    }
}

TEST_F(DesktopRenderTest, ALevelsLoadingPanelHidesThePanelItLeaves) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    at("Canvas/TopBar/PauseBtn").getComponent<Button>()->click();
    runSeconds(0.5);
    draw();
    const RectF resume = rect("Canvas/Pause_Panel/Resume");
    const RectF time = rect("Canvas/Pause_Panel/Timer");
    at("Canvas/Pause_Panel/Home").getComponent<Button>()->click();
    frames(1);
    ASSERT_TRUE(active("Canvas/LoadingToMain_Panel"));
    draw();
    // Neither the paused panel's controls nor its time (under the bar) show
    // through: the loading panel's blue is where they were.
    const Color blue{0x0B / 255.0f, 0x1E / 255.0f, 0x3A / 255.0f, 1};
    EXPECT_TRUE(near(pixel(static_cast<int>(resume.x) + 8, static_cast<int>(resume.center().y)), blue));
    EXPECT_TRUE(near(pixel(static_cast<int>(time.x) + 4, static_cast<int>(time.y) + 4), blue));
}

TEST_F(DesktopRenderTest, ThePausePanelWithItsLargeBannerKeepsEveryTextInsideItsBox) {
    needFont();
    settleInMainMenu();
    boarded(AvailableMode::SLEDGE_MODE, 0);
    at("Canvas/TopBar/PauseBtn").getComponent<Button>()->click();
    runSeconds(0.5);
    ASSERT_TRUE(active("Canvas/Pause_Panel"));
    // The pause's interstitial first, which covers the panel and its banner.
    runUntil([&] { return AdService::of(engine).adOnScreen() == nullptr; }, 10);
    ASSERT_EQ(AdService::of(engine).adOnScreen(), nullptr);
    for (const ScreenSize& s : kScreens) {
        draw(s.w, s.h);
        ASSERT_NE(textStarting("Stand-in ad: large banner"), nullptr) << named(s);
        ASSERT_NE(textStarting("Resume"), nullptr) << named(s);
        expectEveryTextInsideItsBox(named(s));
    }
}

// The settings panel of the menu and of a level's pause panel: every text in
// its box and readable, the controls on the screen and clear of each other.
TEST_F(DesktopRenderTest, TheSettingsPanelKeepsItsTextsInTheirBoxesAndItsControlsApartOnEveryScreen) {
    needFont();
    const std::vector<std::string> controls = {"Music", "Effects", "Fullscreen", "Vsync", "Back"};
    for (const char* where : {"menu", "level"}) {
        SCOPED_TRACE(where);
        if (std::string(where) == "menu") {
            engine.scenes().load("MainMenu");
            frames(1);
            at("Canvas/MainPanel/Settings").getComponent<Button>()->click();
        } else {
            boarded(AvailableMode::SLEDGE_MODE, 0);
            at("Canvas/TopBar/PauseBtn").getComponent<Button>()->click();
            at("Canvas/Pause_Panel/Settings").getComponent<Button>()->click();
        }
        frames(1);
        ASSERT_TRUE(active("Canvas/SettingsPanel"));
        for (const ScreenSize& s : kScreens) {
            draw(s.w, s.h);
            const RectF screen{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
            ASSERT_NE(textStarting("Arrows or WASD"), nullptr) << named(s);
            expectEveryTextInsideItsBox(named(s));
            if (s.w == 1280 && s.h == 720) {  // the size the layout is made for
                for (const TextPlacement& t : texts) EXPECT_GE(t.pixelSize, 16) << "'" << t.text << "'";
            }
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const RectF a = rect("Canvas/SettingsPanel/" + controls[i]);
                EXPECT_TRUE(inside(a, screen)) << controls[i] << " at " << named(s);
                EXPECT_FALSE(overlap(a, rect("Canvas/SettingsPanel/Controls"))) << controls[i] << " at " << named(s);
                for (std::size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(overlap(a, rect("Canvas/SettingsPanel/" + controls[j])))
                        << controls[i] << " and " << controls[j] << " at " << named(s);
            }
        }
    }
}

// The flying objective: the panel with its text and GO control, the flying
// pads already on, the top bar.
TEST_F(DesktopRenderTest, TheFlyingObjectiveIsReadableAndItsPadsStayClearOfItsPanel) {
    needFont();
    GameManager& gm = play(AvailableMode::FLY_MODE, 3);
    runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
    ASSERT_TRUE(active("Canvas/FlyControlPanel"));
    const std::string objective = at("Canvas/objectivePanel/Fly/Objective 3").getComponent<Text>()->text;
    for (const ScreenSize& s : kScreens) {
        draw(s.w, s.h);
        const RectF screen{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
        const RectF panel = rect("Canvas/objectivePanel");
        EXPECT_TRUE(inside(panel, screen)) << named(s);
        EXPECT_TRUE(inside(rect("Canvas/objectivePanel/GoObjective"), panel)) << named(s);
        for (const char* pad : {"Joystick", "Climb", "Dive"}) {
            const RectF r = rect(std::string("Canvas/FlyControlPanel/") + pad);
            EXPECT_TRUE(inside(r, screen)) << pad << " off the screen at " << named(s) << ": " << show(r);
            EXPECT_FALSE(overlap(r, panel)) << pad << " " << show(r) << " over the objective panel " << show(panel)
                                            << " at " << named(s);
            // In the bottom corners.
            EXPECT_GT(r.y + r.h / 2, screen.h * 0.6f) << pad << " at " << named(s);
        }
        EXPECT_FALSE(overlap(rect("Canvas/FlyControlPanel/Climb"), rect("Canvas/FlyControlPanel/Dive"))) << named(s);
        const TextPlacement* text = textStarting(objective);
        ASSERT_NE(text, nullptr) << named(s);
        EXPECT_TRUE(inside(text->box, panel)) << named(s);
        ASSERT_NE(textStarting("03:00"), nullptr) << named(s);
        // 16 px from 720p up, portrait too; 14 on a smaller window.
        const float smallest = InterfaceView::smallestText({static_cast<float>(s.w), static_cast<float>(s.h)});
        for (const TextPlacement& t : texts)
            EXPECT_GE(t.pixelSize, smallest) << "'" << t.text << "' at " << named(s);
        expectEveryTextInsideItsBox(named(s));
    }
}

TEST_F(DesktopRenderTest, APadIsAsLargeAndAsFarFromItsCornerOnAPortraitScreenAsOnTheSameScreenTurned) {
    GameManager& gm = play(AvailableMode::FLY_MODE, 3);
    runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
    draw(405, 720);
    const RectF portrait = rect("Canvas/FlyControlPanel/Joystick");
    const RectF portraitDive = rect("Canvas/FlyControlPanel/Dive");
    draw(720, 405);
    const RectF landscape = rect("Canvas/FlyControlPanel/Joystick");
    const RectF landscapeDive = rect("Canvas/FlyControlPanel/Dive");
    EXPECT_NEAR(portrait.w, landscape.w, 0.5f);
    EXPECT_NEAR(portrait.h, landscape.h, 0.5f);
    // The stick from the bottom left corner, the dive pad from the bottom right.
    EXPECT_NEAR(portrait.x, landscape.x, 0.5f);
    EXPECT_NEAR(720 - (portrait.y + portrait.h), 405 - (landscape.y + landscape.h), 0.5f);
    EXPECT_NEAR(405 - (portraitDive.x + portraitDive.w), 720 - (landscapeDive.x + landscapeDive.w), 0.5f);
    // Twice the screen, twice the pad.
    draw(810, 1440);
    EXPECT_NEAR(rect("Canvas/FlyControlPanel/Joystick").w, 2 * portrait.w, 0.5f);
}

// Each touch-control rig with the pause, win and fail panels' controls.
struct Rig {
    const char* name;
    AvailableMode mode;
    const char* panel;
    bool board;
};

TEST_F(DesktopRenderTest, NoPadLiesUnderAControlOfThePauseWinOrFailPanels) {
    for (const Rig& rig : {Rig{"driving", AvailableMode::SLEDGE_MODE, "Canvas/ControlPanel", true},
                           Rig{"walking", AvailableMode::SLEDGE_MODE, "Canvas/SantaControl", false},
                           Rig{"flying", AvailableMode::FLY_MODE, "Canvas/FlyControlPanel", true}}) {
        SCOPED_TRACE(rig.name);
        GameManager& gm = play(rig.mode, 0);
        runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
        gm.HideObjective();
        if (rig.board) {
            if (rig.mode == AvailableMode::SLEDGE_MODE) stay(gm.player->path() + "/Boarding");
            frames(1);
        }
        ASSERT_TRUE(active(rig.panel));
        // Every panel at once: only their controls' rectangles are looked at.
        // The skip control included, though only racing levels offer it.
        for (const char* p : {"Canvas/Pause_Panel", "Canvas/Win_Panel", "Canvas/Win_Panel/Buttons", "Canvas/Fail_Panel",
                              "Canvas/Fail_Panel/Skip"})
            at(p).setActive(true);
        std::vector<SceneObject*> controls, pads;
        for (const char* p : {"Canvas/Pause_Panel", "Canvas/Win_Panel", "Canvas/Fail_Panel"})
            withComponent<Button>(at(p), controls);
        withComponent<TouchControl>(at(rig.panel), pads);
        ASSERT_EQ(controls.size(), 10u);
        ASSERT_FALSE(pads.empty());
        for (const ScreenSize& s : kScreens) {
            draw(s.w, s.h);
            for (SceneObject* pad : pads)
                for (SceneObject* control : controls) {
                    RectF a, b;
                    ASSERT_TRUE(layout.rectOf(*pad, a) && layout.rectOf(*control, b));
                    EXPECT_FALSE(overlap(a, b)) << pad->path() << " " << show(a) << " under " << control->path() << " "
                                                << show(b) << " at " << named(s);
                }
        }
    }
}

// ---- The game's look: icons, rounded panels, titles over the world ---------

// A coin is gold at its middle; a clock is a white face in a gold case.
bool goldAt(Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.5f; }
bool whiteAt(Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

TEST_F(DesktopRenderTest, TheCoinsAndTheTimeShowTheirIconsInTheHudTheMenusAndTheWinPanel) {
    needFont();
    const auto expectIcon = [&](const std::string& path, bool clock, const std::string& plate, const std::string& where) {
        const RectF r = rect(path);
        const float radius = std::min(r.w, r.h) / 2;
        const Vector2 c = r.center();
        ASSERT_GT(radius, 8) << path << " " << where;
        if (clock) {
            EXPECT_TRUE(whiteAt(pixel(static_cast<int>(c.x - 0.35f * radius), static_cast<int>(c.y + 0.35f * radius))))
                << path << " " << where;
            EXPECT_TRUE(goldAt(pixel(static_cast<int>(c.x + 0.58f * radius), static_cast<int>(c.y + 0.58f * radius))))
                << path << " " << where;
        } else {
            EXPECT_TRUE(goldAt(pixel(static_cast<int>(c.x + 0.2f * radius), static_cast<int>(c.y + 0.2f * radius))))
                << path << " " << where;
        }
        // Level with its plate, and clear of the number it stands for.
        const RectF p = rect(plate);
        EXPECT_GT(c.y, p.y) << path << " " << where;
        EXPECT_LT(c.y, p.y + p.h) << path << " " << where;
        const std::string number = at(plate).getComponent<Text>() ? at(plate).getComponent<Text>()->text : "";
        for (const TextPlacement& t : texts) {
            if (number.empty() || t.text != number || c.x < t.box.x || c.x > t.box.x + t.box.w) continue;
            EXPECT_FALSE(overlap(t.bounds, {c.x - radius * 0.9f, c.y - radius * 0.9f, radius * 1.8f, radius * 1.8f}))
                << path << " over '" << t.text << "' " << where;
        }
    };
    prefs().setInt(keys::currency, 12345);  // a long balance
    settleInMainMenu();
    for (const ScreenSize& s : {ScreenSize{1280, 720}, ScreenSize{720, 1280}}) {
        draw(s.w, s.h);
        expectIcon("Canvas/MainPanel/Coins/Icon", false, "Canvas/MainPanel/Coins", named(s));
    }
    boarded(AvailableMode::SLEDGE_MODE, 0);
    for (const ScreenSize& s : {ScreenSize{1280, 720}, ScreenSize{720, 1280}}) {
        draw(s.w, s.h);
        expectIcon("Canvas/TopBar/Coins/Icon", false, "Canvas/TopBar/Coins", named(s));
        expectIcon("Canvas/TopBar/Timer/Icon", true, "Canvas/TopBar/Timer", named(s));
    }
    at("Canvas/Win_Panel").setActive(true);
    runSeconds(2);
    for (const ScreenSize& s : {ScreenSize{1280, 720}, ScreenSize{720, 1280}}) {
        draw(s.w, s.h);
        expectIcon("Canvas/Win_Panel/Coins/Icon", false, "Canvas/Win_Panel/Coins", named(s));
        // The count says what it counts, on the plate with it.
        const TextPlacement* label = textStarting("Coins collected");
        ASSERT_NE(label, nullptr) << named(s);
        EXPECT_TRUE(inside(label->bounds, rect("Canvas/Win_Panel/Coins"))) << named(s);
        expectEveryTextInsideItsBox(named(s));
    }
}

TEST_F(DesktopRenderTest, AControlHasRoundedCornersAndASoftShadowUnderIt) {
    settleInMainMenu();
    runSeconds(2);
    // In the flat view, over the panel's even blue.
    draw(1280, 720, WorldPicture::Flat);
    const RectF play = rect("Canvas/MainPanel/Play");
    const int left = static_cast<int>(play.x), top = static_cast<int>(play.y);
    const int right = static_cast<int>(play.x + play.w) - 1, bottom = static_cast<int>(play.y + play.h) - 1;
    const int middle = static_cast<int>(play.center().x);
    EXPECT_TRUE(near(pixel(middle - 60, top + 4), kButton, 0.08f));  // along its top edge, the button
    for (const auto& [x, y] : {std::pair{left + 1, top + 1}, std::pair{right - 1, top + 1}, std::pair{left + 1, bottom - 1},
                               std::pair{right - 1, bottom - 1}})
        EXPECT_FALSE(near(pixel(x, y), kButton, 0.15f)) << "a square corner at " << x << ", " << y;
    // Below it the blue is darker than well away from it, and fades out.
    const Color away = pixel(100, 650);
    const Color under = pixel(middle - 60, bottom + 5);
    EXPECT_LT(under.b, away.b - 0.04f);
    EXPECT_LT(pixel(middle - 60, bottom + 16).b, away.b + 0.001f);
    EXPECT_GT(pixel(middle - 60, bottom + 16).b, under.b);
}

TEST_F(DesktopRenderTest, AVeilOverTheWholeScreenStaysSquareToItsCorners) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    at("Canvas/TopBar/PauseBtn").getComponent<Button>()->click();
    at("Canvas/Pause_Panel/Home").getComponent<Button>()->click();
    frames(1);
    ASSERT_TRUE(active("Canvas/LoadingToMain_Panel"));
    draw();
    const Color blue{0x0B / 255.0f, 0x1E / 255.0f, 0x3A / 255.0f, 1};
    EXPECT_TRUE(near(pixel(0, 0), blue));
    EXPECT_TRUE(near(pixel(1279, 719), blue));
}

TEST_F(DesktopRenderTest, TheLargeBannerLeavesEveryControlOfThePausePanelClearOnEveryScreen) {
    needFont();
    settleInMainMenu();
    boarded(AvailableMode::SLEDGE_MODE, 0);
    at("Canvas/TopBar/PauseBtn").getComponent<Button>()->click();
    runSeconds(0.5);
    runUntil([&] { return AdService::of(engine).adOnScreen() == nullptr; }, 10);
    ASSERT_EQ(AdService::of(engine).adOnScreen(), nullptr);
    std::vector<SceneObject*> controls;
    withComponent<Button>(at("Canvas/Pause_Panel"), controls);
    ASSERT_EQ(controls.size(), 4u);
    for (const ScreenSize& s : kScreens) {
        draw(s.w, s.h);
        const TextPlacement* banner = textStarting("Stand-in ad: large banner");
        ASSERT_NE(banner, nullptr) << named(s);
        // The label's box is the strip's inside; the strip is a few pixels larger.
        const float edge = 8 * InterfaceView::deviceScale({static_cast<float>(s.w), static_cast<float>(s.h)});
        const RectF strip{banner->box.x - edge, banner->box.y - edge, banner->box.w + 2 * edge, banner->box.h + 2 * edge};
        for (SceneObject* control : controls) {
            RectF r;
            ASSERT_TRUE(layout.rectOf(*control, r)) << control->path();
            EXPECT_FALSE(overlap(r, strip)) << control->path() << " " << show(r) << " under the banner " << show(strip)
                                            << " on " << named(s);
        }
    }
}

TEST_F(DesktopRenderTest, TitlesOverTheWorldHaveAShadowAndTheShopsChoiceStandsOnAPlate) {
    needFont();
    engine.scenes().load("MainMenu");
    frames(1);
    draw(1280, 720, WorldPicture::Flat);
    // Under the title's gold, a step down and right, it is darker than the panel's blue.
    const TextPlacement* title = textStarting("Yuletide");
    ASSERT_NE(title, nullptr);
    const Color away = pixel(100, 650);
    int darker = 0;
    for (int y = static_cast<int>(title->bounds.y); y < static_cast<int>(title->bounds.y + title->bounds.h); ++y)
        for (int x = static_cast<int>(title->bounds.x); x < static_cast<int>(title->bounds.x + title->bounds.w); ++x)
            if (pixel(x, y).b < away.b - 0.08f && pixel(x, y).r < 0.2f) ++darker;
    EXPECT_GT(darker, 200) << "no shadow under the title";
    // The shop's "Choose your sledge" on its plate, on a tall screen where a lit house stands behind it.
    for (const char* control : {"Canvas/MainPanel/Play", "Canvas/ModePanel/Sledge", "Canvas/LevelSelectPanel/Level 0"}) {
        at(control).getComponent<Button>()->click();
        runSeconds(1.6);
    }
    ASSERT_TRUE(active("Canvas/vehicleSelectPanel"));
    draw(720, 1280);
    const TextPlacement* choose = textStarting("Choose your sledge");
    ASSERT_NE(choose, nullptr);
    const RectF plate = rect("Canvas/vehicleSelectPanel/CarInfo");
    EXPECT_TRUE(inside(choose->bounds, plate)) << show(choose->bounds) << " off " << show(plate);
    expectDark(plate, "Choose your sledge");
}

// ---- The stand-in services' screens ----------------------------------------

enum class Service { Banner, LargeBanner, Interstitial, ClosableInterstitial, Rewarded, AppOpen, CrossPromotion, RateUs,
                     ReviewSheet, ConsentForm };
struct ServiceScreen {
    Service service;
    const char* name;
    const char* shows;  // the start of a text it shows
};

void PrintTo(const ServiceScreen& s, std::ostream* out) { *out << s.name; }

class ServiceScreenTest : public DesktopRenderTest, public ::testing::WithParamInterface<ServiceScreen> {
protected:
    bool bannerShown(AdFormat format) {
        for (const auto& b : AdService::of(engine).visibleBanners())
            if (b->format() == format) return true;
        return false;
    }
    bool adShown() { return AdService::of(engine).adOnScreen() != nullptr; }
    // Brings the service's screen up as a run meets it, the full-screen ads
    // staying on screen as they do for a person.
    void bringUp(Service which) {
        if (which == Service::ConsentForm || which == Service::AppOpen) {
            if (which == Service::ConsentForm) service("consent.waitForPerson", true);
            else service("ads.showDuration", 1e6);
            loadSplash();
            runUntil([&] { return which == Service::ConsentForm ? Consent::of(engine).formOnScreen() : adShown(); });
            return;
        }
        CSUtility& f = settleInMainMenu();
        service("ads.showDuration", 1e6);
        switch (which) {
        case Service::Banner:
            f.ShowBanner(AdSize::banner(), AdPosition::Top, false);
            runUntil([&] { return bannerShown(AdFormat::Banner); });
            break;
        case Service::LargeBanner:
            f.showBigBanner(AdPosition::BottomLeft);
            runUntil([&] { return bannerShown(AdFormat::BigBanner); });
            break;
        case Service::Interstitial:
        case Service::ClosableInterstitial:
            f.ShowInterestitial();
            runUntil([&] { return adShown(); });
            if (which == Service::ClosableInterstitial) runSeconds(ServiceOverlay::kCountdown + 0.5);
            break;
        case Service::Rewarded:
            f.showRewardedVideoAds(nullptr, nullptr);
            runUntil([&] { return adShown(); });
            break;
        case Service::CrossPromotion: f.internalShowCPAd(); break;
        case Service::RateUs: f.ShowRateUsDialog(f.UserReviewLevelNo); break;
        case Service::ReviewSheet:
            service("review.waitForPerson", true);
            CSGooglePlayReviewManager::Instance()->ShowRateUsDialog();
            runUntil([&] { return StoreReview::of(engine).sheetOnScreen(); });
            break;
        default: break;
        }
    }
};

TEST_P(ServiceScreenTest, EveryTextFitsItsBoxInLandscapeAndInPortrait) {
    needFont();
    bringUp(GetParam().service);
    for (const ScreenSize& s : {ScreenSize{1280, 720}, ScreenSize{720, 1280}, ScreenSize{405, 720}}) {
        draw(s.w, s.h);
        ASSERT_NE(textStarting(GetParam().shows), nullptr) << named(s);
        expectEveryTextInsideItsBox(named(s));
    }
}

INSTANTIATE_TEST_SUITE_P(StandIns, ServiceScreenTest,
                         ::testing::Values(ServiceScreen{Service::Banner, "Banner", "Stand-in ad: banner"},
                                           ServiceScreen{Service::LargeBanner, "LargeBanner", "Stand-in ad: large banner"},
                                           ServiceScreen{Service::Interstitial, "Interstitial", "Close in"},
                                           ServiceScreen{Service::ClosableInterstitial, "ClosableInterstitial", "X"},
                                           ServiceScreen{Service::Rewarded, "Rewarded", "Stand-in rewarded video"},
                                           ServiceScreen{Service::AppOpen, "AppOpen", "Stand-in app-open ad"},
                                           ServiceScreen{Service::CrossPromotion, "CrossPromotion", "3"},
                                           ServiceScreen{Service::RateUs, "RateUs", "Enjoying Yuletide?"},
                                           ServiceScreen{Service::ReviewSheet, "ReviewSheet", "Stand-in store review"},
                                           ServiceScreen{Service::ConsentForm, "ConsentForm", "Stand-in consent form"}),
                         [](const ::testing::TestParamInfo<ServiceScreen>& p) { return std::string(p.param.name); });

// ---- The fade of the flying pickup -------------------------------------------

TEST_F(DesktopRenderTest, TheFlyingPickupFadesTheWorldWithoutEverHidingIt) {
    // In the 2D view, whose snow is known to be light: the fade is the
    // interface's, laid the same way over either world.
    boarded(AvailableMode::FLY_MODE, 3);
    draw(1280, 720, WorldPicture::Flat);
    // A patch of snow clear of the interface, and the flying Santa at the centre.
    const float snow = brightness(380, 420), santa = brightness(628, 348, 24);
    ASSERT_GT(snow, 0.8f);
    enter("FlyLevels/Level 3/Pickup");
    ASSERT_TRUE(active("Canvas/Fade_Panel"));
    std::vector<float> seen;
    while (active("Canvas/Fade_Panel")) {
        draw(1280, 720, WorldPicture::Flat);
        seen.push_back(brightness(380, 420));
        // The world still shows through: the snow stays lighter than Santa.
        EXPECT_GT(brightness(380, 420) - brightness(628, 348, 24), (snow - santa) * 0.25f) << seen.size();
        frames(6);
    }
    ASSERT_GE(seen.size(), 8u);
    const float darkest = *std::min_element(seen.begin(), seen.end());
    EXPECT_GT(darkest, 0.2f) << "a black frame";
    EXPECT_LT(darkest, snow - 0.2f) << "no fade";
    // In from the world and back out to it.
    EXPECT_GT(seen.front(), darkest + 0.1f);
    EXPECT_GT(seen.back(), darkest + 0.1f);
}

}  // namespace
}  // namespace yt
