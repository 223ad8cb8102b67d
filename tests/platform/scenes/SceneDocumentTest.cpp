/*
 * Guards the copying of scene descriptions, a tree of nested structs in which a lost member would
 * be easy to miss. The members() overloads present a struct as a tuple of references, used both to
 * fill it and to compare it with a newly made one. Small builder functions assemble a tree whose
 * parts hold values unlike the defaults, and document() puts the whole together. The test first
 * proves that the original and its copy are filled along one branch, and only then trusts their
 * equality. Whoever adds a member must name it in members() and give it a non-default value in the
 * matching builder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/scenes/SceneDocument.h"

namespace yt {
namespace {

// A template's tree is copied for every instance, so the descriptions copy
// themselves: the copy is the one the compiler writes, member by member.
static_assert(std::is_copy_constructible_v<ObjectSpec> && std::is_copy_assignable_v<ObjectSpec>);
static_assert(std::is_copy_constructible_v<SceneDocument> && std::is_copy_assignable_v<SceneDocument>);

// Every member of each description, by structured binding: a member added to
// one stops this file from compiling until it is named here, and so filled
// and checked below.
auto members(WrittenPlace& p) {
    // The binding refers to p's own members and std::tie keeps references, so writing through the
    // returned tuple changes p. The tuple must not outlive p. Bindings go by position, not by
    // name, so in these overloads the names have to follow the order of declaration.
    auto& [text, up] = p;
    return std::tie(text, up);
}
auto members(RefSpec& r) {
    auto& [path, component, targetObject, targetComponent] = r;
    return std::tie(path, component, targetObject, targetComponent);
}
auto members(FieldSpec& f) {
    auto& [field, order, value, isReference, ref, listRefs, place] = f;
    return std::tie(field, order, value, isReference, ref, listRefs, place);
}
auto members(CallSpec& c) {
    auto& [target, operation, argument, place] = c;
    return std::tie(target, operation, argument, place);
}
auto members(BindingListSpec& b) {
    auto& [list, calls] = b;
    return std::tie(list, calls);
}
auto members(ComponentSpec& c) {
    auto& [type, enabled, fields, bindings, index] = c;
    return std::tie(type, enabled, fields, bindings, index);
}
auto members(ObjectSpec& o) {
    auto& [name, tag, active, position, rotation, scale, components, children, templateStart, index] = o;
    return std::tie(name, tag, active, position, rotation, scale, components, children, templateStart, index);
}
auto members(SceneDocument& d) {
    auto& [name, file, roots, objectCount, componentCount] = d;
    return std::tie(name, file, roots, objectCount, componentCount);
}

// The members of `filled` that still hold what a new description holds.
template <class Description>
std::vector<std::size_t> membersLeftAsMade(Description filled) {
    // The parameter is taken by value because members() needs an object it may modify, while the
    // callers pass parts of a const document.
    Description made;
    auto a = members(filled);
    auto b = members(made);
    std::vector<std::size_t> left;
    // The fold compares the tuples position by position and notes the index of each equal pair, in
    // rising order. If place() forgot to set up, its WrittenPlace would give {1}. Both arms of the
    // conditional are void, as push_back returns nothing.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((std::get<I>(a) == std::get<I>(b) ? left.push_back(I) : void()), ...);
    }(std::make_index_sequence<std::tuple_size_v<decltype(a)>>());
    return left;
}

// The specs store the addresses of these three constants. They live until the program ends, so the
// pointers in a document or its copies stay valid.
const TypeInfo kType("Lamp", std::type_index(typeid(int)));
const FieldInfo kField{.name = "glow", .type = FieldType::of(Value::Kind::Float), .get = {}, .set = {}};
const BindingListInfo kList{.name = "onClick", .list = {}};

WrittenPlace place(std::string text) {
    WrittenPlace p;
    // This copies the tuple, not what it refers to: t and up are still references into p, so the
    // assignments below reach the object that is returned. The other builders work the same way.
    auto [t, up] = members(p);
    t = std::move(text);
    up = 2;
    return p;
}

RefSpec ref(std::string to) {
    RefSpec r;
    auto [path, component, targetObject, targetComponent] = members(r);
    path = std::move(to);
    component = "Text#1";
    targetObject = 7;
    targetComponent = 9;
    return r;
}

FieldSpec field() {
    FieldSpec f;
    auto [info, order, value, isReference, fieldRef, listRefs, fieldPlace] = members(f);
    info = &kField;
    order = 3;
    // A value, a reference and list references are set together so that no member keeps its
    // default; a field need not look like this in a real scene.
    value = Value(Value::List{Value(1), Value("two")});
    isReference = true;
    fieldRef = ref("../Delivery");
    // One entry has a reference and one has none, so a copy has to carry both states. The one with
    // a reference must stay first, because expectEveryMemberFilled opens entry 0.
    listRefs = {{1, ref("Levels/Level 1")}, {2, std::nullopt}};
    fieldPlace = place("Level/Pickup: Lamp.glow");
    return f;
}

CallSpec call() {
    CallSpec c;
    auto [target, operation, argument, callPlace] = members(c);
    target = ref("../Music");
    operation = "play";
    argument = Value(0.5);
    callPlace = place("Level/Play: Lamp.onClick[0]");
    return c;
}

BindingListSpec bindings() {
    BindingListSpec b;
    auto [list, calls] = members(b);
    list = &kList;
    // Two calls are needed: the checks and the final change in the test both use the one at index
    // 1.
    calls = {call(), call()};
    return b;
}

ComponentSpec component() {
    ComponentSpec c;
    auto [type, enabled, fields, lists, index] = members(c);
    type = &kType;
    enabled = false;
    fields = {field()};
    lists = {bindings()};
    index = 11;
    return c;
}

ObjectSpec object(int levels) {
    ObjectSpec o;
    auto [name, tag, active, position, rotation, scale, components, children, templateStart, index] = members(o);
    name = "Level " + std::to_string(levels);
    tag = "Player";
    active = false;
    position = {1, 2, 3};
    rotation = {0, 90, 0};
    scale = {2, 2, 2};
    components = {component()};
    // Each level doubles: object(2) holds two object(1), and each of those holds two object(0),
    // which makes 1 + 2 + 4 = 7 objects. The recursion ends at 0, where children stays empty.
    if (levels > 0) children = {object(levels - 1), object(levels - 1)};
    templateStart = place("Levels/");
    index = 5;
    return o;
}

SceneDocument document() {
    SceneDocument d;
    auto [name, file, roots, objectCount, componentCount] = members(d);
    name = "GamePlay";
    file = "content/scenes/GamePlay.json";
    roots = {object(2)};
    // These are written by hand to match object(2): seven objects with one component each. A
    // different depth needs new numbers.
    objectCount = 7;
    componentCount = 7;
    return d;
}

// Every member of every part along one branch of `d` holds what document()
// put there, none what a new description holds: else a copy that dropped a
// member could still compare equal.
void expectEveryMemberFilled(const SceneDocument& d, const char* which) {
    using ::testing::IsEmpty;
    // A leaf would not do, since its children are empty like those of a new ObjectSpec and would
    // be reported. The at() calls here throw if a copy lost an element, where [] would read out of
    // range.
    const ObjectSpec& inner = d.roots.at(0).children.at(1);  // with children of its own
    const ComponentSpec& c = inner.components.at(0);
    const FieldSpec& f = c.fields.at(0);
    const CallSpec& call = c.bindings.at(0).calls.at(1);
    EXPECT_THAT(membersLeftAsMade(d), IsEmpty()) << which << ": SceneDocument";
    EXPECT_THAT(membersLeftAsMade(inner), IsEmpty()) << which << ": ObjectSpec";
    EXPECT_THAT(membersLeftAsMade(inner.templateStart.value()), IsEmpty()) << which << ": its templateStart";
    EXPECT_THAT(membersLeftAsMade(c), IsEmpty()) << which << ": ComponentSpec";
    EXPECT_THAT(membersLeftAsMade(f), IsEmpty()) << which << ": FieldSpec";
    EXPECT_THAT(membersLeftAsMade(f.ref.value()), IsEmpty()) << which << ": its RefSpec";
    EXPECT_THAT(membersLeftAsMade(f.listRefs.at(0).second.value()), IsEmpty()) << which << ": a list's RefSpec";
    EXPECT_THAT(membersLeftAsMade(f.place), IsEmpty()) << which << ": its WrittenPlace";
    EXPECT_THAT(membersLeftAsMade(c.bindings.at(0)), IsEmpty()) << which << ": BindingListSpec";
    EXPECT_THAT(membersLeftAsMade(call), IsEmpty()) << which << ": CallSpec";
    EXPECT_THAT(membersLeftAsMade(call.target), IsEmpty()) << which << ": its RefSpec";
    EXPECT_THAT(membersLeftAsMade(call.place), IsEmpty()) << which << ": its WrittenPlace";
}

TEST(SceneDocument, ACopyCarriesEveryMemberOfEveryPartOfTheTree) {
    const SceneDocument original = document();
    SceneDocument copy = original;
    expectEveryMemberFilled(original, "the original");
    expectEveryMemberFilled(copy, "the copy");
    EXPECT_EQ(copy, original);
    const ObjectSpec& leaf = original.roots[0].children[1].children[0];
    ObjectSpec assigned;
    // Declared first and assigned afterwards on purpose: this runs copy assignment, while the copy
    // of the whole document above ran the copy constructor.
    assigned = leaf;
    EXPECT_EQ(assigned, leaf);

    // The copy is its own: changing a leaf of it leaves the original as it was.
    copy.roots[0].children[1].children[0].components[0].bindings[0].calls[1].place.up = 5;
    // The changed up was 2 and is now 5. That the documents differ shows that the comparison
    // reaches down to the place of a single call; the next line compares the original with a newly
    // built document to show it was not touched.
    EXPECT_NE(copy, original);
    EXPECT_EQ(original, document());
}

}  // namespace
}  // namespace yt
