// The game's start-up shared by every mode, on a small content folder of the
// test's own.
#include "app/runtime/game_runtime.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "backends/headless/scripted_services.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/flow/level_manager.h"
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

// The shipped start-up scene with the local stand-ins: the month's reminders
// reach the queue file in the data folder, a start from a reminder clears the
// ones on display, and with no opener (headless) the store link is recorded.
TEST(ShippedRuntimeTest, RemindersReachTheQueueFileAndLinksAreRecordedHeadless) {
  engine::testing::TempFolder data;
  data.Write("Level", "4");
  data.Write(
      backends::local::LocalNotifications::kFileName,
      R"({"nextId": 2, "channels": [], "pending": [], "displayed": [{"id": 1, "title": "t", "body": "b",
                 "group": "g", "deliveryTime": "2026-01-01T12:00:00.0000000+00:00", "smallIcon": "",
                 "largeIcon": ""}]})");
  app::RuntimeOptions o;
  o.dataDir = data.path();
  o.fromNotification = true;
  // A day well ahead of the real one, whose month has days left: what is
  // scheduled stays pending under the queue's own (real) clock.
  backends::headless::SteppableClock clock(
      *engine::DateTime::FromParts(2099, 3, 14, 9, 30, 0, 0, engine::DateTimeKind::Local, 0));
  {
    app::GameRuntime runtime(o);
    runtime.platform().clock = &clock;
    runtime.platform().timeZone = nullptr;
    ASSERT_TRUE(runtime.Start()) << "see the log";
    for (int i = 0; i < 90 && runtime.world().activeSceneIndex() != 1; ++i) runtime.world().Step(1.f / 60.f);
    runtime.world().Step(1.f / 60.f);
    ASSERT_EQ(runtime.world().activeSceneIndex(), 1);
    const auto& queue = runtime.services().notifications;
    ASSERT_FALSE(queue.pending().empty());
    EXPECT_EQ(queue.pending().front().notification.deliveryTime.ToRoundTripString(),
              "2099-03-14T12:00:00.0000000+00:00");
    EXPECT_TRUE(queue.displayed().empty()) << "opened from a reminder";
    EXPECT_EQ(runtime.platform().prefs->GetInt("monthNoti"), 3);

    // The fifth level finished: the lobby comes back with the rating prompt.
    game::LevelManager::Instance()->NextLevel();
    for (int i = 0; i < 30; ++i) runtime.world().Step(1.f / 60.f);
    engine::GameObject* rate = runtime.world().FindByPath("Rate/Card/Rate");
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(rate->activeInHierarchy());
    rate->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(runtime.recordedLinks(), std::vector<std::string>{"https://example.com/tidyshelf"});
  }
  const std::string saved = data.Read(backends::local::LocalNotifications::kFileName);
  EXPECT_NE(saved.find("\"pending\": ["), std::string::npos);
  EXPECT_NE(saved.find("\"displayed\": []"), std::string::npos);
}

}  // namespace
