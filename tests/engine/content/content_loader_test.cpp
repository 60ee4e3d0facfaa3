// Loading scenes and templates from content files: hierarchy, field values,
// references inside each instance, hook timing, refusal of bad files, dumps.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log/log.h"
#include "tests/engine/content/content_test_types.h"

namespace engine::content_test {
namespace {

// Two crates placed from one template under a shelf, and a picker whose
// references reach into both.
constexpr const char* kShelfScene = R"({ "objects": [
  { "name": "Shelf", "children": [
    { "instance": "templates/crate", "name": "Left", "position": [-1, 0, 0] },
    { "instance": "templates/crate", "name": "Right", "position": [1, 0, 0], "rotation": [0, 0, 45] },
    { "name": "Picker", "layer": 8, "components": [
      { "type": "CtBox", "holder": "Shelf/Right/Holder",
        "cells": ["Shelf/Left/Holder/Cell", "Shelf/Right/Holder/Cell[1]"] } ] } ] } ] })";

// Gives each test its own loader and world. The world is declared after the loader, so it is
// destroyed first.
class ContentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook log is global and outlives a fixture, so entries from an earlier test would break
    // the exact comparisons below.
    g_hooks.clear();
    loader = MakeFixtureLoader();
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
    // loader without checking it again.
    ASSERT_NE(loader, nullptr);
  }
  std::unique_ptr<ContentLoader> loader;
  World world;
};

// Lists direct children only, in child order. Repeated names are kept, which lets a test see two
// siblings both called "Cell".
std::vector<std::string> ChildNames(const GameObject& o) {
  std::vector<std::string> out;
  for (int i = 0; i < o.transform().childCount(); ++i)
    out.push_back(o.transform().GetChild(i)->gameObject().name());
  return out;
}

TEST_F(ContentLoaderTest, TemplateInstancesKeepOrderFieldsAndTheirOwnReferences) {
  auto loaded = loader->LoadSceneText(world, kShelfScene, "shelf.json");
  ASSERT_TRUE(loaded) << loaded.message();
  ASSERT_EQ(loaded.value().size(), 1u);
  GameObject* shelf = world.FindByPath("Shelf");
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(ChildNames(*shelf), (std::vector<std::string>{"Left", "Right", "Picker"}));

  GameObject* left = world.FindByPath("Shelf/Left");
  GameObject* right = world.FindByPath("Shelf/Right");
  // Both cells share a name, which is why the scene has to write "Cell[1]" to reach the second
  // one.
  EXPECT_EQ(ChildNames(*world.FindByPath("Shelf/Left/Holder")), (std::vector<std::string>{"Cell", "Cell"}));
  EXPECT_EQ(left->transform().localPosition(), glm::vec3(-1, 0, 0));
  EXPECT_NEAR(right->transform().localEulerAngles().z, 45.f, 1e-3f);
  EXPECT_EQ(left->layer(), 8);  // the template's layer name, read through layers.json

  auto* box = left->GetComponent<CtBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->width, 3);
  EXPECT_FLOAT_EQ(box->speed, 1.5f);
  EXPECT_TRUE(box->locked);
  EXPECT_EQ(box->label, "crate");
  EXPECT_EQ(box->v2, glm::vec2(1, 2));
  EXPECT_EQ(box->v3, glm::vec3(1, 2, 3));
  EXPECT_EQ(box->v4, glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(box->cell, glm::ivec2(2, 3));
  EXPECT_EQ(box->size, glm::ivec3(1, 2, 3));
  // The colour bytes are FF, 80, 00 and 80 in red, green, blue, alpha order; 0x80 is 128, so green
  // and alpha are 128/255, about 0.502.
  EXPECT_EQ(box->tint, (Color{1.f, 128.f / 255.f, 0.f, 128.f / 255.f}));
  // The tilt is kept as a quaternion and turned back into degrees here, so the angle is compared
  // with a tolerance.
  EXPECT_NEAR(QuatToEuler(box->tilt).y, 90.f, 1e-3f);
  // One bit per layer: layers 8 and 3 give 256 + 8 = 264.
  EXPECT_EQ(box->mask.value, (1u << 8) | (1u << 3));
  EXPECT_EQ(box->mood, Mood::Busy);
  ASSERT_NE(box->material, nullptr);
  EXPECT_EQ(box->material->name(), "materials/wood");
  EXPECT_EQ(box->numbers, (std::vector<int>{4, 5, 6}));

  // Each instance's references point into that instance.
  for (GameObject* crate : {left, right}) {
    SCOPED_TRACE(crate->name());
    auto* b = crate->GetComponent<CtBox>();
    GameObject* holder =
        crate->transform().Find("Holder") ? &crate->transform().Find("Holder")->gameObject() : nullptr;
    // Stops before the lines below dereference the holder; the conditional above yields null when
    // the crate has no such child.
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(b->holder.get(), holder);
    ASSERT_EQ(b->cells.size(), 2u);
    // The expected cells are fetched by child index, since a lookup by their shared name could not
    // tell them apart.
    EXPECT_EQ(b->cells[0].get(), holder->transform().GetChild(0)->gameObject().GetComponent<CtCell>());
    EXPECT_EQ(b->cells[1].get(), holder->transform().GetChild(1)->gameObject().GetComponent<CtCell>());
    // In this template firstCell refers to the second cell, the one of height 2, so a reference
    // that ignored the index would fail here and on the next line.
    EXPECT_EQ(b->firstCell.get(), b->cells[1].get());
    EXPECT_EQ(b->firstCell->height, 2);
    // Each crate's event must call its own box. Were both bound to Left, Right would still count 0
    // presses on its turn.
    b->onPress.Invoke();
    EXPECT_EQ(b->presses, 1);
  }
  EXPECT_NE(left->GetComponent<CtBox>()->cells[0], right->GetComponent<CtBox>()->cells[0]);

  auto* picker = world.FindByPath("Shelf/Picker")->GetComponent<CtBox>();
  EXPECT_EQ(picker->holder.get(), world.FindByPath("Shelf/Right/Holder"));
  // Two steps up from a cell: first the Holder, then the crate. That proves which crate the
  // picker's path led to, although both hold cells of the same names.
  EXPECT_EQ(picker->cells[0]->gameObject().transform().parent()->parent(), &left->transform());
  EXPECT_EQ(picker->cells[1]->height, 2);
  EXPECT_EQ(picker->cells[1]->gameObject().transform().parent()->parent(), &right->transform());
}

TEST_F(ContentLoaderTest, HooksRunOnlyOnceEveryFieldIsSet) {
  ASSERT_TRUE(loader->LoadSceneText(world, kShelfScene, "shelf.json"));
  // The crate's component wakes before its children exist in child order, yet
  // it already sees its resolved references.
  auto* box = world.FindByPath("Shelf/Left")->GetComponent<CtBox>();
  // These three values were recorded during Awake, so they show what the hook itself could see,
  // not what was filled in later.
  EXPECT_EQ(box->widthAtAwake, 3);
  EXPECT_EQ(box->cellsAtAwake, 2u);
  EXPECT_EQ(box->firstCellHeightAtAwake, 2);
  // A parent wakes before its children, and one crate's whole subtree before the next sibling. The
  // seven entries are Left and its two cells, Right and its two cells, then Picker. Shelf has no
  // component and so leaves no entry.
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Left.Awake", "Cell.Awake", "Cell.Awake", "Right.Awake",
                                               "Cell.Awake", "Cell.Awake", "Picker.Awake"}));
}

TEST_F(ContentLoaderTest, TemplateIsParsedOnceAndEachInstanceIsFresh) {
  auto first = loader->ParseTemplate("templates/crate");
  auto second = loader->ParseTemplate("templates/crate");
  ASSERT_TRUE(first) << first.message();
  // The values are pointers, so equality means the second call returned the template already
  // parsed.
  EXPECT_EQ(first.value(), second.value());
  // A parsed template is also an asset in the loader's catalogue, under the same name it was asked
  // for by.
  EXPECT_EQ(loader->assets().Find<Template>("templates/crate"), first.value());

  GameObject* parent = world.CreateObject("Parent");
  GameObject* a = first.value()->Instantiate(world, &parent->transform());
  GameObject* b = first.value()->Instantiate(world, &parent->transform());
  ASSERT_NE(a, b);
  EXPECT_EQ(parent->transform().childCount(), 2);
  // Writes through a's reference and reads through b's. The template's first cell has height 1, so
  // b must still see 1 after a's cell becomes 9.
  a->GetComponent<CtBox>()->cells[0]->height = 9;
  EXPECT_EQ(b->GetComponent<CtBox>()->cells[0]->height, 1);
  EXPECT_EQ(b->GetComponent<CtBox>()->holder->transform().parent(), &b->transform());
}

TEST_F(ContentLoaderTest, InactiveObjectsWaitForActivation) {
  auto r = loader->LoadSceneText(world, R"({ "objects": [
    { "name": "Off", "active": false, "components": [{ "type": "CtCell" }] } ] })",
                                 "off.json");
  ASSERT_TRUE(r) << r.message();
  // The object is in the world and can be found by path while inactive; only its Awake is held
  // back until SetActive(true).
  EXPECT_TRUE(g_hooks.empty());
  world.FindByPath("Off")->SetActive(true);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Off.Awake"}));
}

// One refused input. The name becomes the test's suffix, so it must be unique and made of letters,
// digits or underscores. A case that leaves out wholeFile gets false and is wrapped in a scene by
// the test.
struct BadCase {
  const char* name;
  const char* bad;         // the object "A/B" as written
  const char* message;     // expected in the error, after "case.json: "
  bool wholeFile = false;  // `bad` is the whole file
};

class BadFileTest : public ContentLoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFileTest, IsRefusedWholeWithFilePathAndField) {
  const BadCase& c = GetParam();
  // The bad object is placed second under "A", after "Sibling", which gives it the path "A/B", or
  // "children[1]" when it has no usable name. Sibling has no components, so cases can point at it
  // to ask for one that is missing. "Ok" stands before them as a sound root with a CtCell: a
  // loader that built objects while still reading would leave it in the world and its Awake in the
  // log.
  std::string text = c.wholeFile ? std::string(c.bad)
                                 : std::string(R"({ "objects": [
      { "name": "Ok", "components": [{ "type": "CtCell" }] },
      { "name": "A", "children": [ { "name": "Sibling" }, )") +
                                       c.bad + "] } ] }";
  LogCapture capture;
  auto r = loader->LoadSceneText(world, text, "case.json");
  ASSERT_FALSE(r);
  EXPECT_NE(r.message().find(std::string("case.json: ") + c.message), std::string::npos) << r.message();
  // The refusal has to be logged as well as returned.
  EXPECT_TRUE(capture.Contains(c.message));
  // Not even the sound "Ok" object may remain, and on the next line no hook may have run.
  EXPECT_TRUE(world.roots().empty());
  EXPECT_TRUE(g_hooks.empty());
}

// Several numbers are picked to look valid after careless narrowing. 4294967297 is 2^32 + 1 and
// would wrap to 1 in 32 bits; 4294967304 is 2^32 + 8 and would pass as layer 8. 1e39 and 1e300 fit
// a double but exceed the largest float, about 3.4e38, so the field check refuses them. 1e400
// exceeds even a double, so the JSON parser stops first and the message has no object path. For
// count and span the accepted range is 1 to 16, so 0, 17 and -1 fall just outside or below it.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BadFileTest,
    ::testing::Values(
        BadCase{"UnknownType", R"({ "name": "B", "components": [{ "type": "Nope" }] })",
                "A/B: Nope: unknown component type"},
        BadCase{"UnknownField", R"({ "name": "B", "components": [{ "type": "CtBox", "widht": 2 }] })",
                "A/B: CtBox.widht: unknown field"},
        BadCase{"WrongKind", R"({ "name": "B", "components": [{ "type": "CtBox", "width": "three" }] })",
                R"(A/B: CtBox.width: expected an integer, got "three")"},
        BadCase{"WrongListElement",
                R"({ "name": "B", "components": [{ "type": "CtBox", "cells": ["A", 3] }] })",
                "A/B: CtBox.cells[1]: expected an object path, got 3"},
        BadCase{"BadColour", R"({ "name": "B", "components": [{ "type": "CtBox", "tint": "#12" }] })",
                "A/B: CtBox.tint: expected a colour"},
        BadCase{"DanglingReference",
                R"({ "name": "B", "components": [{ "type": "CtBox", "holder": "A/Nowhere" }] })",
                R"(A/B: CtBox.holder: no object at "A/Nowhere")"},
        BadCase{"ReferenceToObjectWithoutTheComponent",
                R"({ "name": "B", "components": [{ "type": "CtBox", "firstCell": "A/Sibling" }] })",
                R"(A/B: CtBox.firstCell: "A/Sibling" has no CtCell)"},
        BadCase{"MissingAsset",
                R"({ "name": "B", "components": [{ "type": "CtBox", "material": "materials/oak" }] })",
                R"(A/B: CtBox.material: no materials asset named "materials/oak")"},
        BadCase{"UnknownEnumName",
                R"({ "name": "B", "components": [{ "type": "CtBox", "mood": "Sleepy" }] })",
                R"(A/B: CtBox.mood: unknown name "Sleepy")"},
        BadCase{"UnknownLayerName", R"({ "name": "B", "layer": "Ghosts" })",
                R"(A/B: layer: unknown layer name)"},
        BadCase{"BindingToUnknownMethod",
                R"({ "name": "B", "components": [{ "type": "CtBox",
                     "onPress": { "target": "A/B", "component": "CtBox", "method": "Jump" } }] })",
                R"(A/B: CtBox.onPress: CtBox has no method "Jump")"},
        BadCase{"BindingToUnknownComponent",
                R"({ "name": "B", "components": [{ "type": "CtBox",
                     "onPress": { "target": "A/B", "component": "Nope", "method": "Press" } }] })",
                R"(A/B: CtBox.onPress: unknown component type "Nope")"},
        BadCase{"BindingToObjectWithoutTheComponent",
                R"({ "name": "B", "components": [{ "type": "CtBox",
                     "onPress": { "target": "A/Sibling", "component": "CtBox", "method": "Press" } }] })",
                R"(A/B: CtBox.onPress: "A/Sibling" has no CtBox)"},
        BadCase{"UnknownObjectKey", R"({ "name": "B", "posiiton": [0, 0, 0] })",
                "A/B: posiiton: unknown key"},
        BadCase{"MissingTemplate", R"({ "instance": "templates/none", "name": "B" })",
                R"(A/B: instance "templates/none": no template "templates/none")"},
        BadCase{
            "BrokenTemplate", R"({ "instance": "templates/broken", "name": "B" })",
            R"(A/B: instance "templates/broken": content/templates/broken.json: Broken: CtBox.width: expected an integer)"},
        BadCase{
            "TemplateContainingItself", R"({ "instance": "templates/loop", "name": "B" })",
            R"(A/B: instance "templates/loop": content/templates/loop.json: Loop: instance "templates/loop": )"
            R"(template "templates/loop" contains an instance of itself)"},
        // Numbers and names no reader may take as they stand.
        BadCase{"NumberTooLargeForADouble", R"({ "name": "B", "position": [1e400, 0, 0] })",
                "bad JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        BadCase{"NumberTooLargeForAFloat",
                R"({ "name": "B", "components": [{ "type": "CtBox", "speed": 1e39 }] })",
                "A/B: CtBox.speed: expected a number, got 1e+39"},
        BadCase{"VectorTooLargeForFloats", R"({ "name": "B", "position": [1e300, 0, 0] })",
                "A/B: position: expected a list of 3 numbers, got [1e+300,0,0]"},
        BadCase{"IntegerBeyondAnInt",
                R"({ "name": "B", "components": [{ "type": "CtBox", "width": 4294967297 }] })",
                "A/B: CtBox.width: expected an integer from -2147483648 to 2147483647, got 4294967297"},
        BadCase{"IntegerVectorBeyondAnInt",
                R"({ "name": "B", "components": [{ "type": "CtBox", "cell": [4294967297, 0] }] })",
                "A/B: CtBox.cell: expected a list of 2 integers, got [4294967297,0]"},
        BadCase{"IntegerBelowItsRange", R"({ "name": "B", "components": [{ "type": "CtBox", "count": 0 }] })",
                "A/B: CtBox.count: expected an integer from 1 to 16, got 0"},
        BadCase{"IntegerAboveItsRange",
                R"({ "name": "B", "components": [{ "type": "CtBox", "count": 17 }] })",
                "A/B: CtBox.count: expected an integer from 1 to 16, got 17"},
        BadCase{"VectorOutsideItsRange",
                R"({ "name": "B", "components": [{ "type": "CtBox", "span": [3, -1] }] })",
                "A/B: CtBox.span: expected a list of 2 integers from 1 to 16, got [3,-1]"},
        BadCase{"LayerBeyondAnInt", R"({ "name": "B", "layer": 4294967304 })",
                "A/B: layer: expected a layer number from 0 to 31 or a layer name, got 4294967304"},
        BadCase{"NameNotAString", R"({ "name": 3 })", "A: children[1]/name: expected a string, got 3"},
        BadCase{"InstanceNotAString", R"({ "instance": 3 })",
                "A: children[1]/instance: expected a template name, got 3"},
        BadCase{"KeyWithALineBreak", R"({ "name": "B", "a\nb": 1 })", "A/B: a\\nb: unknown key"},
        BadCase{"DeepNesting",
                R"({ "name": "B", "position": )"
                "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
                "]]]]]]]]"
                "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]] }",
                "bad JSON: nested deeper than 100 levels"},
        BadCase{"BadJson", R"({ "objects": [ { "name": )", "bad JSON", true},
        BadCase{"TemplateFileAsScene", R"({ "template": { "name": "T" } })", "expected a scene file", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentLoaderTest, DumpLoadsBackToTheSameScene) {
  ASSERT_TRUE(loader->LoadSceneText(world, kShelfScene, "shelf.json"));
  auto dumped = loader->DumpScene(world);
  ASSERT_TRUE(dumped) << dumped.message();
  const nlohmann::json& d = dumped.value();
  // Same-named siblings are told apart by index; the picker reaches into both crates.
  const nlohmann::json& picker = d["objects"][0]["children"][2];
  // The scene gave the layer as the number 8; the dump writes the name that layer has.
  EXPECT_EQ(picker["layer"], "Basket");
  EXPECT_EQ(picker["components"][0]["cells"],
            nlohmann::json({"Shelf/Left/Holder/Cell", "Shelf/Right/Holder/Cell[1]"}));
  // This tint came from the template, yet the dump carries it on the crate itself. 128/255 goes
  // back to the byte 80, so no precision is lost on the way.
  EXPECT_EQ(d["objects"][0]["children"][0]["components"][0]["tint"], "#FF800080");

  // A second world keeps the reloaded objects apart from the originals, so paths looked up in it
  // cannot find the first scene.
  World again;
  auto reloaded = loader->LoadSceneText(again, d.dump(), "dumped.json");
  ASSERT_TRUE(reloaded) << reloaded.message();
  auto redumped = loader->DumpScene(again);
  ASSERT_TRUE(redumped);
  // Dumping the reloaded scene must give the same JSON, so whatever the dump writes, the loader
  // reads back unchanged.
  EXPECT_EQ(redumped.value(), d);
  auto* box = again.FindByPath("Shelf/Right")->GetComponent<CtBox>();
  // The expected cell is taken from the new world, so the reference must have been resolved there
  // and to the second cell.
  EXPECT_EQ(
      box->firstCell.get(),
      again.FindByPath("Shelf/Right/Holder")->transform().GetChild(1)->gameObject().GetComponent<CtCell>());
}

TEST_F(ContentLoaderTest, DumpRefusesReferencesLeavingTheDumpedObjects) {
  ASSERT_TRUE(loader->LoadSceneText(world, kShelfScene, "shelf.json"));
  LogCapture capture;
  // The picker refers to Right's Holder, which is not below the picker. A template holding that
  // path could not resolve it on its own, so the whole dump is refused and the field named.
  auto picker = loader->DumpTemplate(*world.FindByPath("Shelf/Picker"));
  ASSERT_FALSE(picker);
  EXPECT_NE(picker.message().find("Picker: CtBox.holder: refers to \"Holder\", outside"), std::string::npos)
      << picker.message();
  auto crate = loader->DumpTemplate(*world.FindByPath("Shelf/Left"));
  ASSERT_TRUE(crate) << crate.message();
  // All of the crate's references stay inside it, so it can be dumped. Paths begin at the dumped
  // object: "Left/Holder", not "Shelf/Left/Holder".
  EXPECT_EQ(crate.value()["template"]["components"][0]["holder"], "Left/Holder");
}

TEST_F(ContentLoaderTest, BuildListLoadsScenesByIndex) {
  ASSERT_TRUE(loader->InstallBuildList(world));
  ASSERT_EQ(world.sceneCount(), 2);
  world.LoadSceneNow(0);
  EXPECT_NE(world.FindByPath("Boot"), nullptr);
  world.LoadSceneNow(1);
  // Loading scene 1 replaces scene 0, so the objects of the first are gone by the time the call
  // returns.
  EXPECT_EQ(world.FindByPath("Boot"), nullptr);
  GameObject* crate = world.FindByPath("Game/Level01/Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->transform().localPosition(), glm::vec3(0, 0, 2));
  // The full path is looked up afresh, so the crate's holder must be the child of this instance,
  // even when nested two levels deep in the scene.
  EXPECT_EQ(crate->GetComponent<CtBox>()->holder.get(), world.FindByPath("Game/Level01/Crate/Holder"));
}

TEST(ContentRoot, EnvironmentOverridesTheSourceFolder) {
  // Cleared first, because a value set in the shell running the tests would change the default
  // root.
  unsetenv("TIDYSHELF_CONTENT_DIR");
  // The macro has to be a string literal, since it is joined to "/content" at compile time.
  EXPECT_EQ(ContentLoader::DefaultRoot(), TIDYSHELF_SOURCE_DIR "/content");
  setenv("TIDYSHELF_CONTENT_DIR", "/tmp/elsewhere", 1);
  EXPECT_EQ(ContentLoader().root(), "/tmp/elsewhere");
  // The variable is still set here, so this shows that a root passed to the constructor wins over
  // the environment.
  EXPECT_EQ(ContentLoader("/given").root(), "/given");
  // The environment belongs to the whole process; left set, the variable would redirect default
  // loaders in later tests.
  unsetenv("TIDYSHELF_CONTENT_DIR");
}

}  // namespace
}  // namespace engine::content_test
