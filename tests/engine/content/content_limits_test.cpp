// What one content file may ask of the loader: bounded objects and values
// whatever its instances multiply to, files that are files, and a clear
// line when something it needs is missing.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "tests/engine/content/content_test_types.h"
#include "tests/engine/storage/temp_folder.h"

namespace engine::content_test {
namespace {

using nlohmann::json;

class ContentLimitsTest : public ::testing::Test {
 protected:
  ContentLimitsTest() {
    RegisterTestTypes();
    for (const char* sub : {"templates", "scenes", "levels"})
      std::filesystem::create_directories(folder.path() / sub);
  }
  void Write(const std::string& name, const json& doc) { folder.Write(name + ".json", doc.dump()); }
  // A template of `children` instances of `of`.
  static json Instances(const std::string& of, int children) {
    json list = json::array();
    for (int i = 0; i < children; ++i) list.push_back({{"instance", of}});
    return {{"template", {{"name", "T"}, {"children", list}}}};
  }
  engine::testing::TempFolder folder;
  LogCapture quiet;
};

// Ten objects, instanced ten times per file over four files, would be a
// hundred thousand objects from a few hundred bytes.
TEST_F(ContentLimitsTest, InstancesMayNotMultiplyPastTheObjectLimit) {
  json ten = json::array();
  for (int i = 0; i < 10; ++i) ten.push_back({{"name", "X"}});
  Write("templates/a", {{"template", {{"name", "A"}, {"children", ten}}}});
  Write("templates/b", Instances("templates/a", 10));
  Write("templates/c", Instances("templates/b", 10));
  Write("levels/big", Instances("templates/c", 10));
  ContentLoader loader(folder.path().string());
  ASSERT_TRUE(loader.ParseTemplate("templates/c"));  // 1111 objects: fine
  auto big = loader.ParseTemplate("levels/big");
  ASSERT_FALSE(big);
  EXPECT_NE(big.message().find("more than 10000 objects, instances included"), std::string::npos)
      << big.message();
}

TEST_F(ContentLimitsTest, InstancesMayNotMultiplyPastTheValueLimit) {
  json numbers = json::array();
  for (int i = 0; i < 50'000; ++i) numbers.push_back(i);
  Write("templates/list",
        {{"template", {{"name", "L"}, {"components", {{{"type", "CtBox"}, {"numbers", numbers}}}}}}});
  Write("levels/lists", Instances("templates/list", 5));
  ContentLoader loader(folder.path().string());
  auto lists = loader.ParseTemplate("levels/lists");
  ASSERT_FALSE(lists);
  EXPECT_NE(lists.message().find("more than 200000 field values"), std::string::npos) << lists.message();
}

// Scene files that are no regular file are refused without being read.
TEST_F(ContentLimitsTest, FilesThatAreNoFilesAreRefusedInOneLine) {
  std::filesystem::create_directory(folder.path() / "scenes" / "folder.json");
  folder.MakePipe("scenes/pipe.json");
  folder.MakeLinkToZero("scenes/zero.json");
  folder.MakeSparse("scenes/huge.json", 1ull << 30);
  const std::pair<const char*, const char*> cases[] = {
      {"scenes/folder", "is a folder, not a file"},
      {"scenes/pipe", "is not a regular file"},
      {"scenes/zero", "is not a regular file"},
      {"scenes/huge", "too large (1073741824 bytes; at most 4194304)"},
      {"scenes/none", "scene file not found"},
      {"../escape", "scene file not found"}};
  ContentLoader loader(folder.path().string());
  World world;
  for (const auto& [name, says] : cases) {
    SCOPED_TRACE(name);
    auto r = loader.LoadScene(world, name);
    ASSERT_FALSE(r);
    EXPECT_NE(r.message().find(says), std::string::npos) << r.message();
    EXPECT_EQ(r.message().find('\n'), std::string::npos);
  }
  folder.Write("scenes/build.json", R"(["scenes/pipe"])");
  ASSERT_TRUE(loader.InstallBuildList(world));
  world.LoadSceneNow(0);
  ASSERT_TRUE(loader.refusedScene().has_value());  // what the game's modes stop on
  EXPECT_NE(std::string(loader.refusedScene()->what()).find("scenes/pipe.json: is not a regular file"),
            std::string::npos);
}

TEST_F(ContentLimitsTest, ALayerNameWithNoLayerFileSaysTheFileIsMissing) {
  ContentLoader loader(folder.path().string());
  ASSERT_TRUE(loader.LoadLayers());  // no layers.json: only "Default"
  auto r = loader.ParseTemplateText(R"({"template": {"name": "T", "layer": "UI"}})", "t.json");
  ASSERT_FALSE(r);
  EXPECT_NE(r.message().find(R"(unknown layer name "UI" (there is no )" + folder.path().filename().string() +
                             "/layers.json naming layers)"),
            std::string::npos)
      << r.message();
}

}  // namespace
}  // namespace engine::content_test
