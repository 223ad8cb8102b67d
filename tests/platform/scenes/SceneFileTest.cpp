/*
 * GoogleTest cases that write small JSON scenes as text and check what the reader and builder make
 * of them. The fixture's load() parses a text into a document, registers a callback that builds a
 * scene from it, and loads that scene in a live engine, so a test can look objects up by path.
 * Problems collect in the fixture's error list, and the refusal tests compare their wording
 * exactly. The component types have to be in the global registry before a text is parsed, which
 * SetUp sees to. The later tests go through files in a temporary folder and the scene library
 * instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/SceneBuilder.h"
#include "platform/scenes/SceneFile.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// The JSON spells these values by name; the mapping is the list given to enumField in
// Holder::describe, so a new value needs an entry there as well.
enum class Place { MainMenu = 0, GamePlay = 1 };

// A component with one field for each shape of value the tests write: number, integer, enum,
// object reference, component reference and lists. The initial values are what a test sees when
// the JSON leaves a field out.
struct Holder : Component {
    float loadingTime = 0;
    int count = 0;
    Place next = Place::MainMenu;
    Ref<SceneObject> panel;
    // A reference to a component, although the JSON path names an object: the object found there
    // must carry a Text, or the file is refused.
    Ref<Text> label;
    std::vector<Ref<SceneObject>> levels;
    std::vector<float> delays;
    // Records the operations in the order they ran, so a test can check both order and arguments.
    // It is not described to the registry, so scene texts have no field of this name.
    std::vector<std::string> calls;
    void Open() { calls.push_back("Open"); }
    void Select(int l) { calls.push_back("Select " + std::to_string(l)); }
    // The quoted names are what the scene texts use for fields and operations, and they also
    // appear in the expected error messages. Renaming one means changing both.
    static void describe(TypeBuilder<Holder>& t) {
        t.field("loadingTime", &Holder::loadingTime)
            .field("count", &Holder::count)
            .enumField("next", &Holder::next, {{"MainMenu", Place::MainMenu}, {"GamePlay", Place::GamePlay}})
            .field("panel", &Holder::panel)
            .field("label", &Holder::label)
            .field("levels", &Holder::levels)
            .field("delays", &Holder::delays)
            .operation("Open", &Holder::Open)
            .operation("Select", &Holder::Select);
    }
};

// GoogleTest makes a new fixture for each test, so the engine and the error list start empty,
// while the type registry is global and shared by the whole process.
struct SceneFileTest : ::testing::Test {
    Engine engine;
    SceneErrors errors;

    // Runs before each test against the same global registry, so adding a type that is already
    // there has to be harmless when several tests run in one process.
    void SetUp() override {
        registerUiTypes(TypeRegistry::global());
        registerPhysicsTypes(TypeRegistry::global());
        TypeRegistry::global().add<Holder>("Holder");
    }

    // Reads and builds `text` as scene "T"; the scene is loaded live.
    Scene* load(const std::string& text) {
        // The callback below captures this pointer by value, so the shared ownership keeps the
        // document alive for as long as the scene stays registered, past the return of load().
        auto doc = std::shared_ptr<SceneDocument>(SceneFile::parse(TypeRegistry::global(), text, "t.json", "T", errors).release());
        // Parsing has put the reasons in errors, which is why callers print messages() when they
        // get null.
        if (!doc) return nullptr;
        // The engine runs this when the scene is loaded, not here. It captures the fixture for its
        // error list, so the fixture must outlive the registration; the engine is a member of it.
        engine.scenes().registerScene("T", [this, doc](Scene& s, std::string& e) {
            if (SceneBuilder::build(*doc, s, errors)) return true;
            // front() needs an entry, so this counts on a failed build having reported at least
            // one error.
            e = errors.front().toString();
            return false;
        });
        engine.scenes().load("T");
        // A load that fails can leave another scene active, so the name is compared before the
        // active scene is handed out as the result.
        return engine.scenes().activeSceneName() == "T" ? engine.scenes().activeScene() : nullptr;
    }

    // Turns the errors into plain text, in the order they were reported, so that GoogleTest can
    // print them and compare them as a list.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const SceneError& e : errors) out.push_back(e.toString());
        return out;
    }
};

TEST_F(SceneFileTest, BuildsObjectsComponentsTransformsAndValues) {
    Scene* s = load(R"({
      "objects": [
        { "name": "Root", "tag": "Player", "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
          "components": [ { "type": "Holder", "loadingTime": 3, "count": -4, "next": "GamePlay", "delays": [0.5, 1] } ],
          "children": [ { "name": "Hidden", "active": false } ] }
      ]
    })");
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(messages());
    // Paths given to find() start at the top of the scene: "Root" is a top-level object and
    // "Root/Hidden" its child.
    SceneObject* root = s->find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->transform().position(), (Vector3{1, 2, 3}));
    // A turn of 90 degrees about the y axis takes forward from (0, 0, 1) to (1, 0, 0). The sine
    // and cosine are rounded, hence the tolerance.
    EXPECT_NEAR(root->transform().forward().x, 1, 1e-5);
    auto* h = root->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->loadingTime, 3);
    EXPECT_EQ(h->count, -4);
    EXPECT_EQ(h->next, Place::GamePlay);
    EXPECT_EQ(h->delays, (std::vector<float>{0.5f, 1.0f}));
    // find() also returns objects that are switched off; otherwise this would dereference null.
    EXPECT_FALSE(s->find("Root/Hidden")->activeSelf());
}

// A path starting with ".." is followed from the object that holds the component: from
// Canvas/Menu, "../Win_Panel" goes up to Canvas and down to Win_Panel. Other paths start at the
// top of the scene. "#n" picks among siblings of the same name, counting from 0.
TEST_F(SceneFileTest, ReferencesAreResolvedByAbsoluteRelativeAndIndexedPaths) {
    Scene* s = load(R"({
      "objects": [
        { "name": "Canvas", "children": [
            { "name": "Win_Panel", "components": [ { "type": "Text", "text": "You won" } ] },
            { "name": "Menu", "components": [
                { "type": "Holder", "panel": { "ref": "../Win_Panel" }, "label": { "ref": "Canvas/Win_Panel" } } ] } ] },
        { "name": "Levels", "children": [ { "name": "Level" }, { "name": "Level" }, { "name": "Level" } ] },
        { "name": "Picker", "components": [ { "type": "Holder", "levels": [ { "ref": "Levels/Level#2" }, null, { "ref": "Levels/Level#0" } ] } ] }
      ]
    })");
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(messages());
    auto* menu = s->find("Canvas/Menu")->getComponent<Holder>();
    EXPECT_EQ(menu->panel.get(), s->find("Canvas/Win_Panel"));
    // The path led to an object, but the field holds the Text found on that object.
    ASSERT_TRUE(menu->label);
    EXPECT_EQ(menu->label->text, "You won");
    auto* picker = s->find("Picker")->getComponent<Holder>();
    ASSERT_EQ(picker->levels.size(), 3u);
    // "Levels/Level#2" is the third of three children that are all named Level, so a path without
    // an index could not tell them apart.
    EXPECT_EQ(picker->levels[0].get(), s->find("Levels")->child(2));
    // A null in a list keeps its place as an empty reference, so the entries after it do not move
    // up: the list still has three entries and Level#0 stays at index 2.
    EXPECT_FALSE(picker->levels[1]);
    EXPECT_EQ(picker->levels[2].get(), s->find("Levels")->child(0));
}

// "refs" with a range stands for a whole list. {0-2} includes both ends and gives three paths,
// Levels/Level 0/Opening to Levels/Level 2/Opening, in rising order.
TEST_F(SceneFileTest, ARangeOfReferencesFillsAPerLevelList) {
    Scene* s = load(R"({
      "objects": [
        { "name": "Levels", "children": [
            { "name": "Level 0", "children": [ { "name": "Opening" } ] },
            { "name": "Level 1", "children": [ { "name": "Opening" } ] },
            { "name": "Level 2", "children": [ { "name": "Opening" } ] } ] },
        { "name": "GM", "components": [ { "type": "Holder", "levels": { "refs": "Levels/Level {0-2}/Opening" } } ] }
      ]
    })");
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(messages());
    auto* gm = s->find("GM")->getComponent<Holder>();
    ASSERT_EQ(gm->levels.size(), 3u);
    // The targets are all named Opening, so the parent's name is what shows that entry i came from
    // level i.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gm->levels[i]->parent()->name(), "Level " + std::to_string(i));
}

// An instance takes its template's tree and then its own changes. The keys under "set" are paths
// inside the instance, followed by a component type and its fields or by properties of the object
// such as "active". A path can reach through a nested instance, as "Level/Pickup" does inside
// Wrapped.
TEST_F(SceneFileTest, TemplatesAreCopiedPerInstanceWithTheirOverrides) {
    Scene* s = load(R"({
      "templates": {
        "Level": { "name": "Level", "children": [
            { "name": "Pickup", "components": [ { "type": "Holder", "count": 50, "panel": { "ref": "../Delivery" } } ] },
            { "name": "Delivery", "active": false } ] },
        "Wrapped": { "name": "Wrapped", "children": [ { "template": "Level" } ] }
      },
      "objects": [
        { "template": "Level", "name": "Level 0" },
        { "template": "Level", "name": "Level 1", "active": false, "transform": { "position": [100, 0, 0] },
          "set": { "Pickup": { "Holder": { "count": 70 } }, "Delivery": { "active": true } } },
        { "template": "Wrapped", "set": { "Level/Pickup": { "Holder": { "count": 1 } } } }
      ]
    })");
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(messages());
    auto* p0 = s->find("Level 0/Pickup")->getComponent<Holder>();
    auto* p1 = s->find("Level 1/Pickup")->getComponent<Holder>();
    // Level 0 changes nothing below its root and keeps the template's 50. The 70 set on Level 1
    // must not leak into it through shared data.
    EXPECT_EQ(p0->count, 50);
    EXPECT_EQ(p1->count, 70);
    // Relative references point inside their own copy.
    EXPECT_EQ(p0->panel.get(), s->find("Level 0/Delivery"));
    // Level 1 also has overrides on Pickup and Delivery, and these must not disturb the reference
    // between them.
    EXPECT_EQ(p1->panel.get(), s->find("Level 1/Delivery"));
    EXPECT_FALSE(s->find("Level 0/Delivery")->activeSelf());
    EXPECT_TRUE(s->find("Level 1/Delivery")->activeSelf());
    // Switching the instance's root off is independent of switching Delivery on beneath it:
    // activeSelf() reports an object's own flag, whatever its parents say.
    EXPECT_FALSE(s->find("Level 1")->activeSelf());
    EXPECT_EQ(s->find("Level 1")->transform().position().x, 100);
    // The instance gives no name, so it keeps the template's name, Wrapped, and so does the Level
    // nested in it.
    EXPECT_EQ(s->find("Wrapped/Level/Pickup")->getComponent<Holder>()->count, 1);
}

// "enabled" belongs to the component and "active" to the object. In an instance's "set", the key
// "." means the root of the instance itself, which has no path of its own below the root.
TEST_F(SceneFileTest, AComponentCanStartSwitchedOffInAFileOrAnInstance) {
    Scene* s = load(R"({
      "templates": { "Lamp": { "name": "Lamp", "components": [ { "type": "Holder" } ] } },
      "objects": [
        { "name": "Off", "components": [ { "type": "Holder", "enabled": false } ] },
        { "template": "Lamp", "name": "Lamp 0" },
        { "template": "Lamp", "name": "Lamp 1", "set": { ".": { "Holder": { "enabled": false } } } }
      ]
    })");
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(messages());
    EXPECT_FALSE(s->find("Off")->getComponent<Holder>()->enabled());
    // The object stays active when its component starts switched off.
    EXPECT_TRUE(s->find("Off")->activeInHierarchy());
    EXPECT_TRUE(s->find("Lamp 0")->getComponent<Holder>()->isActiveAndEnabled());
    // The override reaches Lamp 1 alone; Lamp 0, from the same template, keeps its component
    // enabled.
    EXPECT_FALSE(s->find("Lamp 1")->getComponent<Holder>()->isActiveAndEnabled());
    // A number is not taken for a boolean: 0 is refused rather than read as false.
    EXPECT_EQ(load(R"({ "objects": [ { "name": "X", "components": [ { "type": "Holder", "enabled": 0 } ] } ] })"),
              nullptr);
    EXPECT_THAT(messages(), ::testing::Contains("t.json: X: Holder.enabled: expected true or false"));
}

// The first binding names no component, so the operation is looked up among the components of the
// target. The second names Holder and passes an argument, the integer 7, which arrives in the
// recorded call as "Select 7".
TEST_F(SceneFileTest, ButtonBindingsCallTheirOperationsWithTheirArguments) {
    Scene* s = load(R"({
      "objects": [
        { "name": "Menu", "components": [ { "type": "Holder" } ] },
        { "name": "Play", "components": [ { "type": "Button", "onClick": [
            { "target": "Menu", "operation": "Open" },
            { "target": "Menu", "component": "Holder", "operation": "Select", "argument": 7 } ] } ] }
      ]
    })");
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(messages());
    // Calls the button directly, so the test needs neither pointer input nor a frame.
    s->find("Play")->getComponent<Button>()->click();
    EXPECT_THAT(s->find("Menu")->getComponent<Holder>()->calls, ::testing::ElementsAre("Open", "Select 7"));
}

// Each text holds one mistake and goes through parse alone, with no scene being built, so all of
// these have to be found while the file is read.
TEST_F(SceneFileTest, EveryKindOfMistakeIsRefusedWithItsFileAndPlace) {
    struct Case {
        // Printed when a case fails, to tell which row of the table it was.
        const char* what;
        const char* text;
        const char* message;
    };
    // Lines and columns count from 1. In {"objects": [} the stray brace is the 14th character,
    // hence column 14; a text cut short after a newline is placed at the start of the next line.
    // Once the JSON is readable, the place is an object path instead, and an object without a
    // usable name goes by its position, as in objects[0].
    const Case cases[] = {
        {"not JSON", "{\n  \"objects\": [\n    { \"name\": \"A\" \n  ]\n}",
         "t.json: line 4, column 3: not valid JSON: syntax error while parsing object - unexpected ']'; expected '}'"},
        {"not JSON on the first line", "{\"objects\": [}",
         "t.json: line 1, column 14: not valid JSON: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"cut short", "{\"objects\": [\n",
         "t.json: line 2, column 1: not valid JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Hodler"}]}]})",
         "t.json: A: unknown component type 'Hodler'"},
        {"abstract component", R"({"objects": [{"name": "A", "components": [{"type": "Collider"}]}]})",
         "t.json: A: 'Collider' cannot be placed in a scene (it is abstract)"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "cont": 1}]}]})",
         "t.json: A: Holder: Holder has no field 'cont'"},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "five"}]}]})",
         "t.json: A: Holder.count: expected an integer from -2147483648 to 2147483647, found a text"},
        {"out of range", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 3000000000}]}]})",
         "t.json: A: Holder.count: expected an integer from -2147483648 to 2147483647, found an integer"},
        {"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "next": "Credits"}]}]})",
         "t.json: A: Holder.next: expected one of \"MainMenu\", \"GamePlay\", found \"Credits\""},
        {"missing path", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "panel": {"ref": "B/C"}}]}]})",
         "t.json: A: Holder.panel: no object at 'B/C'"},
        {"missing relative path",
         R"({"objects": [{"name": "A", "children": [{"name": "K", "components": [{"type": "Holder", "panel": {"ref": "../Nope"}}]}]}]})",
         "t.json: A/K: Holder.panel: no object at '../Nope' (from 'A/K')"},
        {"reference without the component",
         R"({"objects": [{"name": "B"}, {"name": "A", "components": [{"type": "Holder", "label": {"ref": "B"}}]}]})",
         "t.json: A: Holder.label: 'B' has no Text"},
        {"unknown operation",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder"}, {"type": "Button", "onClick": [{"target": "A", "operation": "Close"}]}]}]})",
         "t.json: A: Button.onClick[0]: no component of 'A' has an operation 'Close'"},
        {"wrong argument",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder"}, {"type": "Button", "onClick": [{"target": "A", "operation": "Select", "argument": "x"}]}]}]})",
         "t.json: A: Button.onClick[0]: Holder.Select takes an integer"},
        {"template cycle",
         R"({"templates": {"A": {"name": "A", "children": [{"template": "B"}]}, "B": {"name": "B", "children": [{"template": "A"}]}},
             "objects": [{"template": "A"}]})",
         "t.json: A/B/children[0]: template cycle: A -> B -> A"},
        {"unknown template", R"({"objects": [{"template": "Nope"}]})", "t.json: objects[0]: no template named 'Nope'"},
        {"override of a missing object", R"({"templates": {"T": {"name": "T"}}, "objects": [{"template": "T", "set": {"X": {"active": false}}}]})",
         "t.json: T: set[\"X\"]: no object 'X' inside the instance"},
        {"object without a name", R"({"objects": [{"tag": "Player"}]})", "t.json: objects[0]: an object needs a \"name\" (a text)"},
    };
    for (const Case& c : cases) {
        // parse adds to the list it is given, so without this the first entry would still be the
        // one from the case before.
        errors.clear();
        auto doc = SceneFile::parse(TypeRegistry::global(), c.text, "t.json", "T", errors);
        EXPECT_EQ(doc, nullptr) << c.what;
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(errors.empty()) << c.what;
        // Compares the first error alone; a case does not say whether others follow it.
        EXPECT_EQ(errors.front().toString(), c.message) << c.what;
    }
}

// The place at the front of a message uses the name written in the template (Levels/Level/Pickup),
// while the "from" part gives the path of the copy (Levels/Level 0/Pickup). A value written in an
// instance's "set" is placed under the instance's own name.
TEST_F(SceneFileTest, AMistakeInATemplateIsPlacedAsWrittenAndNamesEachCopy) {
    // The first copy of a template is read from its text and the others are
    // copies of that tree: every copy reports alike, wherever it is placed.
    struct Case {
        const char* what;
        const char* text;
        // The complete list in order, so an extra, missing or repeated message fails the case too.
        std::vector<std::string> messages;
    };
    // In the second case W1 replaces the bad "../Nope" before references are checked, so only W0
    // reports it. W1 also renames Inner, and its next key already uses the new name; "../../Zed"
    // from W1/Renamed/Pickup goes up to W1 and finds no Zed there. In the third case P0 is sound,
    // because "../Menu" is found among the children Panel adds to Row, and only P1's boolean
    // argument is refused.
    const Case cases[] = {
        {"a reference checked once the tree is complete",
         R"({"templates": {"Level": {"name": "Level", "children": [
                {"name": "Pickup", "components": [{"type": "Holder", "panel": {"ref": "../Delivry"}}]}]}},
             "objects": [{"name": "Levels", "children": [{"template": "Level", "name": "Level 0"},
                            {"template": "Level", "name": "Level 1"}, {"template": "Level"}]},
                         {"template": "Level", "name": "Top"}]})",
         {"t.json: Levels/Level/Pickup: Holder.panel: no object at '../Delivry' (from 'Levels/Level 0/Pickup')",
          "t.json: Levels/Level/Pickup: Holder.panel: no object at '../Delivry' (from 'Levels/Level 1/Pickup')",
          "t.json: Levels/Level/Pickup: Holder.panel: no object at '../Delivry' (from 'Levels/Level/Pickup')",
          "t.json: Level/Pickup: Holder.panel: no object at '../Delivry' (from 'Top/Pickup')"}},
        {"a change of an instance inside a template, and of the outer instance",
         R"({"templates": {
               "Level": {"name": "Level", "children": [{"name": "Pickup", "components": [{"type": "Holder"}]}]},
               "Wrapped": {"name": "Wrapped", "children": [{"template": "Level", "name": "Inner",
                  "set": {"Pickup": {"Holder": {"panel": {"ref": "../Nope"}}}}}]}},
             "objects": [
               {"template": "Wrapped", "name": "W0",
                "set": {"Inner/Pickup": {"Holder": {"label": {"ref": "../Missing"}}}}},
               {"template": "Wrapped", "name": "W1",
                "set": {"Inner": {"name": "Renamed"}, "Renamed/Pickup": {"Holder": {"panel": {"ref": "../../Zed"}}}}}]})",
         {"t.json: Wrapped/Inner/Pickup: Holder.panel: no object at '../Nope' (from 'W0/Inner/Pickup')",
          "t.json: W0/Inner/Pickup: Holder.label: no object at '../Missing' (from 'W0/Inner/Pickup')",
          "t.json: W1/Renamed/Pickup: Holder.panel: no object at '../../Zed' (from 'W1/Renamed/Pickup')"}},
        {"a call, in a template whose root is an instance itself",
         R"({"templates": {
               "Row": {"name": "Row", "children": [{"name": "Play", "components": [{"type": "Button",
                  "onClick": [{"target": "../Menu", "operation": "Open"}]}]}]},
               "Panel": {"template": "Row", "name": "Panel",
                  "children": [{"name": "Menu", "components": [{"type": "Holder"}]}]}},
             "objects": [{"name": "Canvas", "children": [
               {"template": "Panel", "name": "P0"},
               {"template": "Panel", "name": "P1", "set": {"Play": {"Button": {
                  "onClick": [{"target": "../Menu", "operation": "Select", "argument": true}]}}}}]}]})",
         {"t.json: Canvas/P1/Play: Button.onClick[0]: Holder.Select takes an integer"}},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_EQ(SceneFile::parse(TypeRegistry::global(), c.text, "t.json", "T", errors), nullptr) << c.what;
        EXPECT_EQ(messages(), c.messages) << c.what;
    }
}

// "#GG0000" is a proper text as far as the field's type goes; that it is no colour comes out when
// the Text component is given it. Such errors must still be placed like those found while reading.
TEST_F(SceneFileTest, AValueOnlyTheComponentCanCheckIsPlacedAsWrittenInATemplate) {
    test::TempDir dir;
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before it is checked.
        std::ofstream(dir / "Cards.json") << R"({"templates": {"Card": {"name": "Card", "children": [
              {"name": "Label", "components": [{"type": "Text", "color": "#GG0000"}]}]}},
            "objects": [{"name": "Canvas", "children": [{"template": "Card", "name": "Card 0"},
              {"template": "Card", "name": "Card 1", "set": {"Label": {"Text": {"color": "#12345Z"}}}}]}]})";
    }
    const SceneErrors found = SceneLibrary::check(TypeRegistry::global(), dir / "Cards.json");
    // Two and not three: Card 1 replaces the template's bad colour with its own, so the template's
    // value is reported for Card 0 alone.
    ASSERT_EQ(found.size(), 2u);
    // The value was written in the template, so the place says Card although the copy is called
    // Card 0. The next one was written in the instance and says Card 1.
    EXPECT_EQ(found[0].place, "Canvas/Card/Label: Text.color");
    EXPECT_EQ(found[1].place, "Canvas/Card 1/Label: Text.color");
}

TEST_F(SceneFileTest, AValueOnlyTheComponentCanCheckIsCaughtWhenTheFileIsAdded) {
    test::TempDir dir;
    { std::ofstream(dir / "Bad.json") << R"({"objects": [{"name": "A", "components": [{"type": "Text", "color": "#GG0000"}]}]})"; }
    { std::ofstream(dir / "Good.json") << R"({"objects": [{"name": "A"}]})"; }
    // Files are judged one by one: the bad one is reported and left out, and the good one beside
    // it is still registered under its file name without the extension.
    const SceneErrors found = SceneLibrary::of(engine).addFolder(dir.path());
    ASSERT_EQ(found.size(), 1u);
    // Searches within the text because the message may begin with the temporary folder's path,
    // which differs from run to run.
    EXPECT_NE(found[0].toString().find("Bad.json: A: Text.color: expected a colour"), std::string::npos);
    EXPECT_FALSE(engine.scenes().hasScene("Bad"));
    EXPECT_TRUE(engine.scenes().hasScene("Good"));
    // check() gives the same verdict from a registry and a path, without being handed the engine.
    EXPECT_EQ(SceneLibrary::check(TypeRegistry::global(), dir / "Bad.json").size(), 1u);
    EXPECT_TRUE(SceneLibrary::check(TypeRegistry::global(), dir / "Good.json").empty());
}

TEST_F(SceneFileTest, ARefusedFileLeavesNoHalfSceneBehind) {
    test::TempDir dir;
    { std::ofstream(dir / "Menu.json") << R"({"objects": [{"name": "MenuRoot"}]})"; }
    { std::ofstream(dir / "Broken.json") << R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})"; }
    // Has to be listening before the failing load, whose log line is checked at the end.
    LogCapture log(engine.log());
    SceneLibrary::of(engine).addFolder(dir.path());
    engine.scenes().load("Menu");
    // Counted once Menu is in place, so any object that the refused scene left alive would show as
    // a difference.
    const std::size_t before = ObjectTable::liveCount();
    engine.scenes().load("Broken");
    EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
    EXPECT_NE(engine.scenes().activeScene()->find("MenuRoot"), nullptr);
    EXPECT_EQ(ObjectTable::liveCount(), before);
    // The file was turned away when the folder was added, so by the time of the load its name is
    // simply unknown.
    EXPECT_TRUE(log.contains("Cannot load scene 'Broken': no scene is known by that name"));
}

TEST_F(SceneFileTest, TheExampleInTheFormatGuideIsASoundScene) {
    // If the guide cannot be opened, the text stays empty and the search for the opening fence
    // below stops the test.
    std::ifstream in(std::filesystem::path(YT_SOURCE_DIR) / "docs" / "scene-format.md");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const auto start = text.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // The opening fence with its newline is 8 characters long, so start + 8 is the first character
    // of the JSON. Searching from there keeps the opening fence from being taken for the closing
    // one.
    const auto end = text.find("```", start + 8);
    Scene* s = load(text.substr(start + 8, end - start - 8));
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(messages());
    // These names come from the guide's first JSON block, so a change to that example may need a
    // change here.
    EXPECT_NE(s->find("Coin 1/Sparkle"), nullptr);
    EXPECT_TRUE(s->find("Coin 1/Sparkle")->activeSelf());
}

}  // namespace
}  // namespace yt
