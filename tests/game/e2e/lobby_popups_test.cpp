// The lobby's popups on the shipped game scene, by touch only: the
// welcome-back reward after a night away, the settings switches from the
// lobby and from the HUD, the rating prompt after the fifth level, and the
// coin counters that follow the wallet.
#include <string>

#include <gtest/gtest.h>

#include "backends/headless/scripted_services.h"
#include "backends/local/recording_url_opener.h"
#include "engine/ui/image.h"
#include "game/core/utils.h"
#include "game/platform/deployment_settings.h"
#include "game/screens/welcome_tracker.h"
#include "tests/game/e2e/touch_player.h"

namespace game::testing {
namespace {

using engine::DateTime;

class LobbyPopupsTest : public TouchPlayer {
 protected:
  LobbyPopupsTest() {
    platform.clock = &clock;
    platform.urlOpener = &links;
    deployment.storePageLink = "https://example.com/tidyshelf";
    platform.deployment = &deployment;
  }
  ~LobbyPopupsTest() override {
    // The scene goes while the clock its last hooks read is still here.
    world.Clear();
  }
  void Start() {
    Load();
    BindManagers();
  }
  const std::string& Sprite(const std::string& path) {
    return At(path).GetComponent<engine::Image>()->sprite->name();
  }

  backends::headless::SteppableClock clock;
  backends::local::RecordingUrlOpener links;
  DeploymentSettings deployment;
};

TEST_F(LobbyPopupsTest, ANightAwayPaysItsWelcomeBackRewardOnceAndTheCountersFollow) {
  save.SaveDateTime(WelcomeTracker::KEY_LAST_SEEN,
                    clock.Now() - DateTime::Duration(8 * 60 * DateTime::kTicksPerMinute));
  Start();
  ASSERT_TRUE(Shown("Welcome"));
  EXPECT_EQ(TextOf("Welcome/Card/Claim/Amount"), "96");
  EXPECT_EQ(TextOf("Welcome/Card/ClaimX3/Amount"), "288");
  EXPECT_FALSE(Shown("Rate"));

  // No ad service in this scene: the video pays nothing and the popup stays,
  // with the plain claim as the way on.
  Touch(Pixel(At("Welcome/Card/ClaimX3")));
  EXPECT_TRUE(Shown("Welcome"));
  EXPECT_EQ(gm->Money(), 0);

  // The popup covers the lobby: its start button takes no touch.
  Touch(Pixel(At("Lobby/Start")));
  EXPECT_FALSE(Shown("HUD"));

  Touch(Pixel(At("Welcome/Card/Claim")));
  EXPECT_FALSE(Shown("Welcome"));
  EXPECT_EQ(gm->Money(), 96);
  // The lobby's counter counts the coins as they land.
  EXPECT_EQ(TextOf("Lobby/Gold/Amount"), "0");
  Frames(90);
  EXPECT_EQ(TextOf("Lobby/Gold/Amount"), "96");
  EXPECT_FALSE(save.Exists(Utils::KEY_WELCOME));

  Touch(Pixel(At("Lobby/Start")));
  ASSERT_TRUE(Shown("HUD"));
  EXPECT_EQ(TextOf("HUD/Gold/Amount"), "96");
}

TEST_F(LobbyPopupsTest, SettingsSwitchFromTheLobbyAndTheHudAndAreStored) {
  Start();
  EXPECT_FALSE(Shown("Welcome")) << "a first launch has no reward";
  Touch(Pixel(At("Lobby/Setting")));
  ASSERT_TRUE(Shown("Settings"));
  for (const char* row : {"Sound", "Music", "Haptic"}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Sprite(std::string("Settings/Card/") + row + "/Switch"), "sprites/switch_on");
    EXPECT_GT(At(std::string("Settings/Card/") + row + "/Switch/Knob").transform().localPosition().x, 0.f);
  }
  Touch(Pixel(At("Settings/Card/Music/Switch")));
  EXPECT_FALSE(gm->IsMusicOn());
  EXPECT_FALSE(save.LoadBool(Utils::KEY_MUSIC));
  EXPECT_EQ(Sprite("Settings/Card/Music/Switch"), "sprites/switch_off");
  EXPECT_LT(At("Settings/Card/Music/Switch/Knob").transform().localPosition().x, 0.f);
  Touch(Pixel(At("Settings/Card/Close")));
  EXPECT_FALSE(Shown("Settings"));

  Touch(Pixel(At("Lobby/Start")));
  Touch(Pixel(At("HUD/Setting")));
  ASSERT_TRUE(Shown("Settings"));
  Touch(Pixel(At("Settings/Card/Haptic/Switch")));
  EXPECT_FALSE(gm->IsHapticOn());
  Touch(Pixel(At("Settings/Card/Music/Switch")));
  EXPECT_TRUE(gm->IsMusicOn());
  EXPECT_EQ(Sprite("Settings/Card/Music/Switch"), "sprites/switch_on");
  Touch(Pixel(At("Settings/Card/Close")));
  EXPECT_FALSE(Shown("Settings"));
  EXPECT_TRUE(Shown("HUD"));
}

TEST_F(LobbyPopupsTest, TheRatingPromptAfterTheFifthLevelOpensTheStorePage) {
  save.SaveInt(LevelManager::level_key, 4);
  Start();
  EXPECT_FALSE(Shown("Rate"));
  // What the level-complete screen's collect does.
  lm->NextLevel();
  Frames(30);
  ASSERT_TRUE(Shown("Rate"));
  Touch(Pixel(At("Rate/Card/Stars/Star1")));
  EXPECT_EQ(Sprite("Rate/Card/Stars/Star1"), "sprites/star_on");
  EXPECT_EQ(Sprite("Rate/Card/Stars/Star2"), "sprites/star_off");
  Touch(Pixel(At("Rate/Card/Rate")));
  EXPECT_FALSE(Shown("Rate"));
  EXPECT_EQ(save.LoadInt(Utils::KEY_RATE_NEVER), static_cast<int>(RateState::Rated));
  EXPECT_EQ(links.opened, std::vector<std::string>{"https://example.com/tidyshelf"});
}

}  // namespace
}  // namespace game::testing
