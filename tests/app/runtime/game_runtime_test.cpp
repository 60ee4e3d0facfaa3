// The game's start-up shared by every mode, on a small content folder of the
// test's own.
#include "app/runtime/game_runtime.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/app/small_content.h"

namespace {

namespace fs = std::filesystem;

class GameModesTest : public app::testing::SmallContent {};

TEST_F(GameModesTest, RuntimeLoadsSceneZeroWithItsServices) {
  folder.Write("content/scenes/build.json", R"(["scenes/shot"])");
  app::GameRuntime runtime(Options({540, 960}));
  ASSERT_TRUE(runtime.Start()) << "see the log";
  EXPECT_EQ(runtime.world().activeSceneIndex(), 0);
  EXPECT_NE(engine::Camera::main(runtime.world()), nullptr);
  EXPECT_EQ(runtime.world().screenSize(), glm::ivec2(540, 960));
  EXPECT_EQ(game::Platform::Of(runtime.world()), &runtime.platform());
  EXPECT_NE(runtime.platform().save, nullptr);
  EXPECT_TRUE(fs::is_directory(folder.path() / "data"));
  EXPECT_FALSE(runtime.DeclaredClips().empty()) << "the shipped audio clips were not found";
  // The outside services are the local stand-ins, with the deployment settings.
  const game::Platform& p = runtime.platform();
  EXPECT_EQ(p.ads, &runtime.services().ads);
  EXPECT_EQ(p.remoteConfig, &runtime.services().remoteConfig);
  ASSERT_NE(p.deployment, nullptr);
  EXPECT_EQ(p.deployment->appId, "com.example.tidyshelf");
}

TEST_F(GameModesTest, BadDeploymentSettingsStopTheStartNamingTheKeyOnly) {
  folder.Write("content/scenes/build.json", R"(["scenes/shot"])");
  const std::string secret = "not-a-16-digit-unit";
  std::string text = R"({"adServiceKey": ")" + std::string(86, 'k') + R"(", "interstitialAdUnitId": ")" +
                     secret +
                     R"(", "rewardedAdUnitId": "0000000000000002", "bannerAdUnitId": "0000000000000003",
      "appOpenAdUnitId": "", "attributionDevKey": "k", "appId": "a.b", "storePageLink": "https://example.com"})";
  folder.Write("content/deployment.json", text);
  app::GameRuntime runtime(Options({540, 960}));
  const auto started = runtime.Start();
  ASSERT_FALSE(started);
  EXPECT_NE(started.message().find("deployment.json: interstitialAdUnitId: expected 16 hexadecimal digits"),
            std::string::npos)
      << started.message();
  EXPECT_EQ(started.message().find(secret), std::string::npos);
  EXPECT_TRUE(runtime.world().roots().empty());
}

TEST_F(GameModesTest, MissingBuildListIsOneLineNamingTheFile) {
  app::GameRuntime runtime(Options({540, 960}));
  const auto started = runtime.Start();
  ASSERT_FALSE(started);
  EXPECT_NE(started.message().find("scenes/build.json"), std::string::npos) << started.message();
  EXPECT_EQ(started.message().find('\n'), std::string::npos);
  EXPECT_TRUE(runtime.world().roots().empty());
}

}  // namespace
