// Plain records (structs with their own field list) inside component fields
// and lists: reading, references inside them, refusals by sub-field, dumps.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/engine/content/content_test_types.h"

namespace engine::content_test {
namespace {

// Feeds scene text to a loader and checks the record values that land in a component, the error
// text of refused input, and the JSON dumped back. CtTrack is the record; CtPlaylist holds one
// directly and more in a list, so both path forms, main.x and tracks[i].x, get exercised. The
// fixture registers CtPlaylist before a test loads text naming it. Accepted scenes instantiate
// templates/playlist, while the refusal cases write the component inline.
struct CtTrack {
  Mood mood = Mood::Calm;
  int count = 1;
  float volume = 0.5f;
  std::shared_ptr<const TestMaterial> material;
  Ref<CtCell> cell;

  // The order of these calls is what DescribesSubFieldsInDeclarationOrder expects, and that test
  // also picks count by index 1. A field added ahead of count needs both expectations changed.
  static void Reflect(RecordBuilder<CtTrack>& r) {
    r.Field("mood", &CtTrack::mood)
        .Field("count", &CtTrack::count)
        .Field("volume", &CtTrack::volume)
        .Field("material", &CtTrack::material)
        .Field("cell", &CtTrack::cell);
  }
};

class CtPlaylist : public Component {
 public:
  CtTrack main;
  std::vector<CtTrack> tracks;
  static void Reflect(TypeBuilder<CtPlaylist>& t) {
    t.Field("main", &CtPlaylist::main).Field("tracks", &CtPlaylist::tracks);
  }
};

class ContentRecordTest : public ::testing::Test {
 protected:
  // MakeFixtureLoader returns null when layers or assets fail to load. The fatal assertion then
  // makes gtest skip the test body, which is why the tests use loader without checking it.
  void SetUp() override {
    loader = MakeFixtureLoader();
    ASSERT_NE(loader, nullptr);
    // RegisterTestTypes covers only CtCell and CtBox, so this file's own component is added here.
    // It runs again for each test, under the same name in the global registry.
    TypeRegistry::Global().Register<CtPlaylist>("CtPlaylist");
  }
  std::unique_ptr<ContentLoader> loader;
  World world;
};

// The index counts the playlist object's children, not its tracks: child 0 is the cell that main
// refers to, child 1 the cell of tracks[0]. Nothing is checked for null, so the child must exist.
CtCell* CellOf(GameObject& playlist, int i) {
  return playlist.transform().GetChild(i)->gameObject().GetComponent<CtCell>();
}

TEST_F(ContentRecordTest, DescribesSubFieldsInDeclarationOrder) {
  const FieldType t = FieldTraits<std::vector<CtTrack>>::Describe();
  ASSERT_EQ(t.kind, FieldKind::List);
  ASSERT_EQ(t.element->kind, FieldKind::Record);
  std::vector<std::string> names;
  for (const RecordField& f : *t.element->recordFields) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"mood", "count", "volume", "material", "cell"}));
  CtTrack track;
  // A record field finds its member from the address of a record instance. Comparing pointers
  // shows that entry 1 leads to count itself, not merely to a field with that name.
  EXPECT_EQ((*t.element->recordFields)[1].address(&track), &track.count);
}

TEST_F(ContentRecordTest, EachInstanceReadsItsRecordsWithOwnReferencesAndKeepsDefaults) {
  // Two instances of one template show that a reference inside a record resolves within its own
  // instance: main.cell of One must be a child of One, and the same for Two.
  auto loaded = loader->LoadSceneText(world, R"({ "objects": [
      { "instance": "templates/playlist", "name": "One" },
      { "instance": "templates/playlist", "name": "Two" } ] })",
                                      "records.json");
  ASSERT_TRUE(loaded) << loaded.message();
  for (const char* name : {"One", "Two"}) {
    SCOPED_TRACE(name);
    GameObject& o = *world.FindByPath(name);
    auto* p = o.GetComponent<CtPlaylist>();
    EXPECT_EQ(p->main.count, 4);
    EXPECT_EQ(p->main.cell.get(), CellOf(o, 0));
    EXPECT_FLOAT_EQ(p->main.volume, 0.5f);  // not written: the struct's default

    ASSERT_EQ(p->tracks.size(), 2u);
    const CtTrack& first = p->tracks[0];
    EXPECT_EQ(first.mood, Mood::Busy);
    EXPECT_EQ(first.count, 3);
    ASSERT_NE(first.material, nullptr);
    EXPECT_EQ(first.material->name(), "materials/wood");
    EXPECT_EQ(first.cell.get(), CellOf(o, 1));
    const CtTrack& second = p->tracks[1];
    EXPECT_FLOAT_EQ(second.volume, 0.25f);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(second.cell.get(), nullptr);
  }
  // Catches both instances sharing one cell, which would mean the template's reference was
  // resolved once and reused.
  EXPECT_NE(world.FindByPath("One")->GetComponent<CtPlaylist>()->tracks[0].cell,
            world.FindByPath("Two")->GetComponent<CtPlaylist>()->tracks[0].cell);
}

// One refused input. The name also becomes the gtest case suffix through the lambda at the end of
// the suite, so it must be unique and made of letters, digits or underscores.
struct BadRecord {
  const char* name;
  const char* field;    // the CtPlaylist fields, as written
  const char* message;  // expected after "case.json: "
};

class BadRecordTest : public ContentRecordTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(BadRecordTest, IsRefusedWithThePathToTheSubField) {
  const BadRecord& c = GetParam();
  // The field text is spliced in after the type and a comma, so it must be a complete key and
  // value with no trailing comma. The component sits on B, a child of A, hence the A/B at the
  // start of the expected messages.
  const std::string text = std::string(R"({ "objects": [ { "name": "A", "children": [
      { "name": "Plain" },
      { "name": "B", "components": [{ "type": "CtPlaylist", )") +
                           c.field + " }] } ] } ] }";
  LogCapture capture;
  auto r = loader->LoadSceneText(world, text, "case.json");
  ASSERT_FALSE(r);
  EXPECT_NE(r.message().find(std::string("case.json: ") + c.message), std::string::npos) << r.message();
  EXPECT_TRUE(capture.Contains(c.message));
  // A refusal leaves no part of the scene behind: A and Plain are well formed, yet neither stays
  // in the world.
  EXPECT_TRUE(world.roots().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BadRecordTest,
    ::testing::Values(
        BadRecord{"UnknownSubFieldInList", R"("tracks": [{}, {}, { "count": 2, "loudness": 1 }])",
                  "A/B: CtPlaylist.tracks[2].loudness: unknown field"},
        BadRecord{"UnknownSubField", R"("main": { "colour": 1 })",
                  "A/B: CtPlaylist.main.colour: unknown field"},
        BadRecord{"WrongSubFieldKind", R"("main": { "count": "many" })",
                  R"(A/B: CtPlaylist.main.count: expected an integer, got "many")"},
        BadRecord{"NotAnObject", R"("tracks": [3])",
                  "A/B: CtPlaylist.tracks[0]: expected an object of fields, got 3"},
        BadRecord{"DanglingReference", R"("tracks": [{}, { "cell": "A/Nowhere" }])",
                  R"(A/B: CtPlaylist.tracks[1].cell: no object at "A/Nowhere")"},
        BadRecord{"ReferenceWithoutTheComponent", R"("main": { "cell": "A/Plain" })",
                  R"(A/B: CtPlaylist.main.cell: "A/Plain" has no CtCell)"},
        BadRecord{"MissingAsset", R"("tracks": [{ "material": "materials/oak" }])",
                  R"(A/B: CtPlaylist.tracks[0].material: no materials asset named "materials/oak")"},
        BadRecord{"UnknownEnumName", R"("main": { "mood": "Sleepy" })",
                  R"(A/B: CtPlaylist.main.mood: unknown name "Sleepy")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentRecordTest, DumpWritesEverySubFieldAndLoadsBackTheSame) {
  ASSERT_TRUE(loader->LoadSceneText(world, R"({ "objects": [ { "instance": "templates/playlist" } ] })",
                                    "records.json"));
  auto dumped = loader->DumpScene(world);
  ASSERT_TRUE(dumped) << dumped.message();
  const nlohmann::json& d = dumped.value();
  const nlohmann::json& comp = d["objects"][0]["components"][0];
  // Volume appears although it still has its default of 0.5, since a dump writes unchanged
  // sub-fields too. The two cells share the name Cell, so the second is told apart as Cell[1] and
  // the first, seen in main below, has no index.
  EXPECT_EQ(comp["tracks"][0], (nlohmann::json{{"mood", "Busy"},
                                               {"count", 3},
                                               {"volume", 0.5},
                                               {"material", "materials/wood"},
                                               {"cell", "Playlist/Cell[1]"}}));
  EXPECT_EQ(comp["tracks"][1]["material"], nullptr);
  EXPECT_EQ(comp["main"]["cell"], "Playlist/Cell");

  // A second world keeps the reloaded references from being satisfied by objects of the first.
  World again;
  auto reloaded = loader->LoadSceneText(again, d.dump(), "dumped.json");
  ASSERT_TRUE(reloaded) << reloaded.message();
  auto redumped = loader->DumpScene(again);
  ASSERT_TRUE(redumped);
  EXPECT_EQ(redumped.value(), d);
  GameObject& o = *again.FindByPath("Playlist");
  // Equal JSON only shows equal paths; this checks that the path was resolved to the actual cell
  // component in the new world.
  EXPECT_EQ(o.GetComponent<CtPlaylist>()->tracks[0].cell.get(), CellOf(o, 1));
}

TEST_F(ContentRecordTest, DumpRefusesARecordReferenceLeavingTheDumpedObjects) {
  ASSERT_TRUE(loader->LoadSceneText(world, R"({ "objects": [ { "instance": "templates/playlist" } ] })",
                                    "records.json"));
  GameObject* outside = world.CreateObject("Elsewhere");
  auto* cell = outside->AddComponent<CtCell>();
  // Elsewhere is a root beside Playlist in the same world, so the reference is valid at run time
  // but has no path inside a template dumped from Playlist alone. The message names the list and
  // the sub-field, without the index 1.
  world.FindByPath("Playlist")->GetComponent<CtPlaylist>()->tracks[1].cell = cell;
  LogCapture capture;
  auto one = loader->DumpTemplate(*world.FindByPath("Playlist"));
  ASSERT_FALSE(one);
  EXPECT_NE(one.message().find("Playlist: CtPlaylist.tracks: cell: refers to \"Elsewhere\", outside"),
            std::string::npos)
      << one.message();
}

}  // namespace
}  // namespace engine::content_test
