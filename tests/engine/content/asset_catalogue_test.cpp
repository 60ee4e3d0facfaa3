// The asset catalogue: kinds read from asset files, lookups by class and name,
// refusal of a bad file as a whole.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/engine/content/content_test_types.h"

namespace engine::content_test {
namespace {

// Turns small JSON texts into assets through a catalogue and checks what comes out by class and by
// "section/key" name. SetUp registers one reader for materials and one for meshes; the mesh reader
// asks the same catalogue for its material, so a material has to be in before a mesh that names
// it. Each test then feeds LoadText and looks at Find, AllOf, size or the refusal message.
// googletest builds a new fixture for each test, so names loaded in one cannot clash with
// another's.
class AssetCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cat.RegisterKind<TestMaterial>(
        "materials", [](const nlohmann::json& p, const std::string& name, AssetCatalogue&) {
          return std::make_shared<const TestMaterial>(name, Color{p.at("r").get<float>(), 0.f, 0.f, 1.f});
        });
    cat.RegisterKind<TestMesh>("meshes",
                               [](const nlohmann::json& p, const std::string& name, AssetCatalogue& c) {
                                 auto m = c.Find<TestMaterial>(p.at("material").get<std::string>());
                                 // The thrown text ends up behind the file and asset name, as in
                                 // "b.json: meshes/m: no material".
                                 if (!m) throw ContentError("no material " + p.at("material").dump());
                                 return std::make_shared<const TestMesh>(name, m);
                               });
  }
  AssetCatalogue cat;
};

TEST_F(AssetCatalogueTest, ReadsKindsByClassAndName) {
  auto r = cat.LoadText(R"({ "materials": { "wood": { "r": 0.5 } },
                             "meshes": { "basket": { "material": "materials/wood" } } })",
                        "a.json");
  ASSERT_TRUE(r) << r.message();
  auto wood = cat.Find<TestMaterial>("materials/wood");
  ASSERT_NE(wood, nullptr);
  EXPECT_FLOAT_EQ(wood->color.r, 0.5f);
  auto mesh = cat.Find<TestMesh>("meshes/basket");
  ASSERT_NE(mesh, nullptr);
  // Shared pointers compare by address, so this holds only if the mesh keeps the very object that
  // Find returns, not an equal copy.
  EXPECT_EQ(mesh->material, wood);
  // The same name under another class is not that asset.
  LogCapture quiet;
  EXPECT_EQ(cat.Find<TestMesh>("materials/wood"), nullptr);
}

TEST_F(AssetCatalogueTest, BadFileIsRefusedWhole) {
  struct Case {
    const char* text;
    const char* message;
  };
  // In the first case material "a" is good and only the mesh fails, so an empty catalogue there
  // shows that "a" was not kept. In the second, get<float> on "red" throws the JSON library's own
  // error, so only the prefix is matched.
  const Case cases[] = {
      {R"({ "materials": { "a": { "r": 1 } }, "meshes": { "m": { "material": "materials/none" } } })",
       "b.json: meshes/m: no material"},
      {R"({ "materials": { "a": { "r": "red" } } })", "b.json: materials/a: "},
      {R"({ "sounds": { "a": {} } })", "b.json: sounds: unknown asset kind"},
      {R"({ "materials": [)", "b.json: bad JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture capture;
    auto r = cat.LoadText(c.text, "b.json");
    ASSERT_FALSE(r);
    EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
    EXPECT_TRUE(capture.Contains(c.message));
    EXPECT_EQ(cat.size(), 0u);
  }
}

TEST_F(AssetCatalogueTest, RefusesADuplicateName) {
  ASSERT_TRUE(cat.LoadText(R"({ "materials": { "a": { "r": 1 } } })", "one.json"));
  LogCapture capture;
  auto r = cat.LoadText(R"({ "materials": { "b": { "r": 1 }, "a": { "r": 0 } } })", "two.json");
  ASSERT_FALSE(r);
  EXPECT_NE(r.message().find("two.json: materials/a: an asset of that name already exists"),
            std::string::npos);
  // The refused file gives "a" an r of 0, so reading 1 here shows the first asset was not
  // overwritten.
  EXPECT_FLOAT_EQ(cat.Find<TestMaterial>("materials/a")->color.r, 1.f);
  EXPECT_EQ(cat.size(), 1u);  // "b" went back out with the refused file
}

TEST_F(AssetCatalogueTest, ListsTheAssetsOfOneClass) {
  // A second section of the same class counts; another class does not.
  cat.RegisterKind<TestMaterial>(
      "paints", [](const nlohmann::json&, const std::string& name, AssetCatalogue&) {
        return std::make_shared<const TestMaterial>(name, Color{0.f, 0.f, 0.f, 1.f});
      });
  EXPECT_TRUE(cat.AllOf<TestMaterial>().empty());
  ASSERT_TRUE(cat.LoadText(R"({ "materials": { "wood": { "r": 1 }, "cloth": { "r": 0 } },
                                "paints": { "red": {} },
                                "meshes": { "box": { "material": "materials/wood" } } })",
                           "a.json"));
  std::vector<std::string> names;
  for (const auto& m : cat.AllOf<TestMaterial>()) names.push_back(m->name());
  // The file writes wood before cloth, yet cloth is expected first: the list comes back in name
  // order, across both sections.
  EXPECT_EQ(names, (std::vector<std::string>{"materials/cloth", "materials/wood", "paints/red"}));
  ASSERT_EQ(cat.AllOf<TestMesh>().size(), 1u);
  EXPECT_EQ(cat.AllOf<TestMesh>()[0]->name(), "meshes/box");
}

}  // namespace
}  // namespace engine::content_test
