/*
 * Checks that the wording of an objective and the tint of the house it speaks of agree. For each
 * game mode the test plays one level, then walks that mode's ten levels, reading the objective's
 * text from the canvas and the tint of the model under the level's delivery. Each colour phrase
 * found in the text picks the predicate that the tint must satisfy.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Model.h"
#include "platform/ui/Text.h"
#include "support/GamePlayFixture.h"

namespace yt {
namespace {

using test::GamePlayTest;

// What an objective promises of the delivery's house, the world must show:
// a house named by its colour ("the blue house") is that colour.
class ObjectivePlacesTest : public GamePlayTest {};

TEST_F(ObjectivePlacesTest, AHouseAnObjectiveNamesByItsColourIsTheDeliverysHouseInThatColour) {
    const struct {
        const char* word;
        // The predicates compare channels with a margin instead of asking for an exact colour, so
        // shades pass: a tint of 0.2, 0.3, 0.5 is blue, since 0.5 is above 0.2 + 0.15 and above
        // 0.3.
        bool (*is)(const Color&);
    } colours[] = {
        {"blue house", [](const Color& c) { return c.b > c.r + 0.15f && c.b > c.g; }},
        {"red house", [](const Color& c) { return c.r > c.g + 0.25f && c.r > c.b + 0.25f; }},
        {"green house", [](const Color& c) { return c.g > c.r + 0.15f && c.g > c.b; }},
        {"yellow house", [](const Color& c) { return c.r > c.b + 0.3f && c.g > c.b + 0.3f; }},
    };
    const struct {
        AvailableMode mode;
        const char* levels;
        const char* objectives;
    } modes[] = {
        {AvailableMode::SLEDGE_MODE, "Levels", "Sledge"},
        {AvailableMode::RACING_MODE, "RacingLevels", "Racing"},
        {AvailableMode::TRUCK_MODE, "TruckLevels", "Truck"},
        {AvailableMode::FLY_MODE, "FlyLevels", "Fly"},
    };
    int named = 0;
    for (const auto& m : modes) {
        play(m.mode, 0);
        for (int level = 0; level < 10; ++level) {
            const std::string root = std::string(m.levels) + "/Level " + std::to_string(level);
            SCOPED_TRACE(root);
            const Text* objective = at(std::string("Canvas/objectivePanel/") + m.objectives + "/Objective " + std::to_string(level))
                                        .getComponent<Text>();
            ASSERT_TRUE(objective);
            const Model* house = at(root + "/Delivery/House").getComponent<Model>();
            ASSERT_TRUE(house);
            for (const auto& c : colours) {
                if (objective->text.find(c.word) == std::string::npos) continue;
                ++named;
                EXPECT_TRUE(c.is(house->tint)) << "\"" << objective->text << "\" names the " << c.word << "; its tint is "
                                               << house->tint.r << ", " << house->tint.g << ", " << house->tint.b;
            }
        }
    }
    // A text without a colour phrase is skipped, so without this count the test would pass having
    // compared nothing.
    EXPECT_GT(named, 0) << "an objective names its house by its colour";
}

}  // namespace
}  // namespace yt
