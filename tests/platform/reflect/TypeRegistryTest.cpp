/*
 * Checks a run-time type registry by using it: a component lists its members in a static
 * describe(), and the tests look those members up by name and apply them to a live instance.
 * Sample offers fields of many shapes, plus operations that log their own calls, so effects are
 * read from the object and not from the registry. The fixture registers Sample and attaches one to
 * an object in a new scene before a test runs. The registry is global, so registrations outlast a
 * test, while the engine, scene and sample do not.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/TestScene.h"

namespace yt {
namespace {

enum class Place { MainMenu = 0, GamePlay = 1 };

struct Sample : Component {
    bool flag = false;
    std::int32_t count = 0;
    float speed = 0;
    std::string label;
    Vector3 where;
    Ref<SceneObject> target;
    Ref<Sample> peer;
    std::vector<Ref<SceneObject>> list;
    std::vector<float> times;
    Place next = Place::MainMenu;
    // Left out of describe(), so the registry does not list it. The operations append to it in
    // call order, which lets one comparison check both the order and the arguments.
    std::vector<std::string> calls;

    void Ping() { calls.push_back("Ping"); }
    void SelectLevel(int l) { calls.push_back("SelectLevel " + std::to_string(l)); }
    // std::to_string prints a float with six decimals, so 0.5 is logged as "Volume 0.500000".
    void Volume(float v) { calls.push_back("Volume " + std::to_string(v)); }
    void Toggle(bool b) { calls.push_back(b ? "Toggle on" : "Toggle off"); }
    void Open(const std::string& url) { calls.push_back("Open " + url); }
    bool Ask() { calls.push_back("Ask"); return true; }

    static void describe(TypeBuilder<Sample>& t) {
        t.field("flag", &Sample::flag)
            .field("count", &Sample::count)
            .field("speed", &Sample::speed)
            .field("label", &Sample::label)
            .field("where", &Sample::where)
            .field("target", &Sample::target)
            .field("peer", &Sample::peer)
            .field("list", &Sample::list)
            .field("times", &Sample::times)
            .enumField("next", &Sample::next, {{"MainMenu", Place::MainMenu}, {"GamePlay", Place::GamePlay}})
            .operation("Ping", &Sample::Ping)
            .operation("SelectLevel", &Sample::SelectLevel)
            .operation("Volume", &Sample::Volume)
            .operation("Toggle", &Sample::Toggle)
            .operation("Open", &Sample::Open)
            .operation("Ask", &Sample::Ask);
    }
};

// Adds one field to a described base, to show that lookups on the derived type also find what
// Sample described.
struct Derived : Sample {
    int extra = 0;
    static void describe(TypeBuilder<Derived>& t) {
        // add() returns the entry for Sample whether or not it was registered before, so Derived
        // can be registered first and still get a complete base.
        t.inherits<Sample>(TypeRegistry::global().add<Sample>("Sample")).field("extra", &Derived::extra);
    }
};

struct TypeRegistryTest : ::testing::Test {
    Engine engine;
    // These three are plain pointers that SetUp fills in; the fixture does not own what they point
    // to.
    Scene* scene = nullptr;
    const TypeInfo* type = nullptr;
    Sample* sample = nullptr;
    void SetUp() override {
        type = &TypeRegistry::global().add<Sample>("Sample");
        // The setup callback adds nothing, so the scene starts without test objects and the next
        // line creates the only one.
        scene = &test::loadScene(engine, "S", [](Scene&) {});
        sample = &scene->createObject("S").addComponent<Sample>();
    }
    // Returns the setter's message, which is empty when the value was accepted. The name must be a
    // described field, because the lookup result is dereferenced at once.
    std::string set(const char* field, const Value& v) { return type->field(field)->set(*sample, v); }
};

TEST_F(TypeRegistryTest, FieldsAreSetAndReadByNameWithTheirTypesChecked) {
    struct Case {
        const char* field;
        Value good;
        Value bad;
        const char* expected;
    };
    // The bad values sit close to the good ones: 1 is not a boolean, 1.5 is not whole, and 1 << 40
    // is 1099511627776, far above 2147483647. List entries are counted from 0, so "x" in the
    // second place is reported as entry 1.
    const Case cases[] = {
        {"flag", true, 1, "a boolean (true or false)"},
        {"count", 7, 1.5, "an integer from -2147483648 to 2147483647"},
        {"count", -3, std::int64_t{1} << 40, "an integer from -2147483648 to 2147483647"},
        {"speed", 2.5, "fast", "a finite number"},
        {"label", "hi", 3, "a text in double quotes"},
        {"where", Vector3{1, 2, 3}, Value::List{1, 2}, "a 3D vector [x, y, z]"},
        {"times", Value::List{0.5, 1}, Value::List{0.5, "x"}, "entry 1: a finite number"},
        {"next", "GamePlay", "Elsewhere", "one of \"MainMenu\", \"GamePlay\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(set(c.field, c.good), "");
        EXPECT_EQ(type->field(c.field)->get(*sample), c.good);
        EXPECT_EQ(set(c.field, c.bad), c.expected);
        EXPECT_EQ(type->field(c.field)->get(*sample), c.good);  // a refused value changes nothing
    }
    EXPECT_EQ(sample->next, Place::GamePlay);
    // An enum field takes the number as well as the name. The table's last row left GamePlay here,
    // so reading MainMenu afterwards proves that 0 was stored.
    EXPECT_EQ(set("next", 0), "");
    EXPECT_EQ(sample->next, Place::MainMenu);
}

TEST_F(TypeRegistryTest, ReferenceFieldsTakeObjectsOrTheComponentOnThem) {
    SceneObject& other = scene->createObject("Other");
    Sample& otherSample = other.addComponent<Sample>();
    SceneObject& plain = scene->createObject("Plain");

    // The references convert both ways: a component given to an object field stores the object
    // that carries it, and an object given to a component field stores the Sample found on it.
    EXPECT_EQ(set("target", Ref<Object>(&otherSample)), "");
    EXPECT_EQ(sample->target.get(), &other);
    EXPECT_EQ(set("peer", Ref<Object>(&other)), "");
    EXPECT_EQ(sample->peer.get(), &otherSample);
    // "Plain" carries no Sample, so there is nothing to store and the setter answers with what it
    // needs.
    EXPECT_EQ(set("peer", Ref<Object>(&plain)), "a reference to an object with a Sample");
    EXPECT_EQ(set("list", Value::List{Ref<Object>(&other), Ref<Object>(&plain)}), "");
    EXPECT_EQ(sample->list.size(), 2u);
    // An empty Value is accepted for a reference and clears it; peer still pointed to otherSample
    // before this.
    EXPECT_EQ(set("peer", Value{}), "");
    EXPECT_FALSE(sample->peer);
    EXPECT_EQ(type->field("list")->type.describe(), "a list of references to scene objects");
}

TEST_F(TypeRegistryTest, OperationsAreCalledByNameWithTheirArgument) {
    // An empty Value stands for "no argument" here, as Ping takes none.
    type->operation("Ping")->invoke(*sample, {});
    type->operation("SelectLevel")->invoke(*sample, 7);
    type->operation("Volume")->invoke(*sample, 0.5);
    type->operation("Toggle")->invoke(*sample, true);
    type->operation("Open")->invoke(*sample, "https://example.org");
    type->operation("Ask")->invoke(*sample, {});
    EXPECT_EQ(sample->calls, (std::vector<std::string>{"Ping", "SelectLevel 7", "Volume 0.500000", "Toggle on",
                                                       "Open https://example.org", "Ask"}));
    EXPECT_EQ(type->operation("SelectLevel")->argument, Value::Kind::Int);
    EXPECT_EQ(type->operation("Nope"), nullptr);
}

TEST_F(TypeRegistryTest, RegistrationIsIdempotentAndDerivedTypesInheritTheirBase) {
    // The same address has to come back, because the fixture and other types keep pointers and
    // references to the entry.
    EXPECT_EQ(&TypeRegistry::global().add<Sample>("Sample"), type);
    const TypeInfo& derived = TypeRegistry::global().add<Derived>("Derived");
    EXPECT_NE(derived.field("count"), nullptr);
    EXPECT_NE(derived.field("extra"), nullptr);
    EXPECT_NE(derived.operation("Ping"), nullptr);
    EXPECT_TRUE(derived.isA(*type));
    EXPECT_FALSE(type->isA(derived));
    auto made = derived.create();
    // This must stop the test on failure, since the static_cast below relies on the created object
    // really being a Derived.
    ASSERT_NE(dynamic_cast<Derived*>(made.get()), nullptr);
    // The move hands the object to the scene object, and made is empty from here on; d refers to
    // the attached instance.
    auto& d = static_cast<Derived&>(scene->createObject("D").attach(std::move(made), derived.hooks()));
    // The setter was described for Sample and is applied to a Derived, so it has to reach the base
    // part of the object.
    derived.field("count")->set(d, 4);
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(d.typeName(), "Derived");
}

}  // namespace
}  // namespace yt
