#include <gtest/gtest.h>

#include "platform/kits/Altimeter.h"
#include "platform/ui/Look.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// The gauge of the flying controls, with 120 at its top.
class AltimeterTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject* flyer = nullptr;
    Altimeter* altimeter = nullptr;

    void SetUp() override {
        test::loadScene(engine, "Gauge", [&](Scene& s) {
            flyer = &s.createObject("Flyer");
            altimeter = &s.createObject("Altimeter").addComponent<Altimeter>();
            altimeter->flyer = flyer;
        });
    }
};

struct HeightCase {
    float y;
    float reading;
    const char* text;
    float share;
};

TEST_F(AltimeterTest, ItReadsTheHeightAboveTheGroundAndHowFarUpTheGaugeThatIs) {
    for (const HeightCase& c : {HeightCase{0, 0, "0 m", 0}, HeightCase{60, 60, "60 m", 0.5f},
                                HeightCase{82.4f, 82.4f, "82 m", 0.68667f}, HeightCase{120, 120, "120 m", 1},
                                HeightCase{300, 300, "300 m", 1},  // off the top of the scale: the gauge stays full
                                HeightCase{-5, 0, "0 m", 0}}) {    // below the ground reads as on it
        flyer->transform().setPosition({12, c.y, -40});
        engine.runFrames(1, test::kFrame);
        EXPECT_FLOAT_EQ(altimeter->height, c.reading) << c.y;
        EXPECT_EQ(altimeter->text(), c.text) << c.y;
        EXPECT_NEAR(altimeter->share(), c.share, 1e-4) << c.y;
    }
}

TEST_F(AltimeterTest, WithoutAFlyerItKeepsItsLastReading) {
    flyer->transform().setPosition({0, 42, 0});
    engine.runFrames(1, test::kFrame);
    flyer->destroy();
    engine.runFrames(2, test::kFrame);
    EXPECT_FLOAT_EQ(altimeter->height, 42);
    EXPECT_EQ(altimeter->text(), "42 m");
}

TEST_F(AltimeterTest, ItMarksTheHeightOfTheNearestThingOnScreenAheadAmongItsAims) {
    // A level: a row of coins ahead (the row itself not drawn), one coin
    // behind, a pickup further on, and a coin beyond the altimeter's range.
    SceneObject* level = nullptr;
    SceneObject* near = nullptr;
    const auto thing = [&](const char* name, SceneObject* parent, Vector3 at, bool drawn) {
        SceneObject& o = engine.scenes().activeScene()->createObject(name, parent);
        o.transform().setPosition(at);
        o.addComponent<Look>().setEnabled(drawn);
        return &o;
    };
    level = &engine.scenes().activeScene()->createObject("Level");
    SceneObject* row = thing("Row", level, {0, 82, 10}, false);
    near = thing("Coin 0", row, {0, 83, 20}, true);
    thing("Coin 1", row, {0, 83.5f, 30}, true);
    thing("Behind", level, {0, 40, -5}, true);
    thing("Pickup", level, {3, 85, 60}, true);
    thing("Far", level, {0, 10, 400}, true);
    altimeter->aims = {level};
    flyer->transform().setPosition({0, 80, 0});  // facing +z

    engine.runFrames(1, test::kFrame);
    EXPECT_FLOAT_EQ(altimeter->aimHeight, 83);
    EXPECT_NEAR(altimeter->aimShare(), 83 / 120.0f, 1e-5);
    near->setActive(false);  // taken
    engine.runFrames(1, test::kFrame);
    EXPECT_FLOAT_EQ(altimeter->aimHeight, 83.5f);
    row->setActive(false);
    engine.runFrames(1, test::kFrame);
    EXPECT_FLOAT_EQ(altimeter->aimHeight, 85);
    level->setActive(false);  // another level's things are not aimed at
    engine.runFrames(1, test::kFrame);
    EXPECT_FLOAT_EQ(altimeter->aimHeight, -1);
    EXPECT_FLOAT_EQ(altimeter->aimShare(), -1);
}

}  // namespace
}  // namespace yt
