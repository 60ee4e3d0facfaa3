// The level loop of the shipped game scene, played by touch only: the lobby's
// start button, a greedy player that fills every level through the trays and
// baskets, the win move, the level-complete screen's timed reveal and its
// collect button, the fridge offer (claimed the first time, declined after)
// and the grocery shop, and the lobby with its loading overlay for the next
// level, over the kind cycle's first seven levels.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/utils.h"
#include "game/flow/camera_move.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/touch_points.h"
#include "game/screens/ui_complete.h"
#include "game/shops/ui_claim_fridge.h"
#include "tests/game/e2e/touch_player.h"

namespace game::testing {
namespace {

using Kind = LevelManager::LevelType;

struct Expected {
  Kind kind;
  const char* caption;
  // Shown on the level-complete badge; nullptr when the badge is hidden.
  const char* badge;
};

// The kind cycle's first seven levels on a fresh store.
const Expected kCycle[] = {
    {Kind::Nomal, "Level 1", "20 %"},      {Kind::Nomal, "Level 2", "40 %"},
    {Kind::Bonus, "Level Bonus", nullptr}, {Kind::Nomal, "Level 3", "60 %"},
    {Kind::Nomal, "Level 4", "80 %"},      {Kind::Special, "Level Special", nullptr},
    {Kind::Nomal, "Level 5", "100 %"},
};

class LevelLoopTest : public TouchPlayer {
 protected:
  void SetUp() override {
    Load();
    BindManagers();
    ASSERT_TRUE(CameraMove::Instance());
  }
};

// When, after the level-complete screen opened, each star was first punched
// and the collect button first shown.
struct Reveal {
  std::vector<std::optional<double>> stars;
  std::optional<double> collect;
};

TEST_F(LevelLoopTest, SevenLevelsFromLobbyToCollect) {
  auto* complete = At("Complete").GetComponent<UIComplete>();
  ASSERT_NE(complete, nullptr);
  ASSERT_EQ(complete->stars.size(), 3u);
  const glm::vec3 normalPose = At("CameraPoses/Normal").transform().position();
  const glm::vec3 bonusPose = At("CameraPoses/Bonus").transform().position();
  engine::Transform& camera = CameraMove::Instance()->transform();
  std::optional<double> won;
  Listen(CameraMove::OnCameraMove, [&] {
    if (!won) won = Now();
  });

  int claimed = -1;
  for (size_t n = 0; n < std::size(kCycle); ++n) {
    const Expected& e = kCycle[n];
    SCOPED_TRACE(std::string("level ") + std::to_string(n + 1) + " (" + e.caption + ")");

    // The lobby names the level; the camera stands at the pose for its kind.
    ASSERT_EQ(lm->levelType, e.kind);
    EXPECT_TRUE(Shown("Lobby"));
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_FALSE(Shown("Complete"));
    EXPECT_EQ(TextOf("Lobby/Title/Caption"), e.caption);
    EXPECT_EQ(UIManager::gameState, UIManager::GameState::MENU);
    const glm::vec3 pose = e.kind == Kind::Bonus ? bonusPose : normalPose;
    EXPECT_LT(glm::distance(camera.position(), pose), 1e-4f);
    // The model claimed after the first level stands on the second level's
    // shelf only; the other levels show the model in use.
    EXPECT_EQ(ShelfModelShown(), n == 1 ? claimed : 0);

    // The rating prompt comes with the lobby after the fifth collected level;
    // "later" puts it off for five more.
    EXPECT_EQ(Shown("Rate"), n == 5);
    if (Shown("Rate")) {
      Touch(Pixel(At("Rate/Card/Later")));
      EXPECT_FALSE(Shown("Rate"));
      EXPECT_EQ(save.LoadInt(Utils::KEY_RATE_NEVER), static_cast<int>(RateState::Later));
    }

    // The start button swaps the lobby for the HUD and lets touches through.
    Touch(Pixel(At("Lobby/Start")));
    EXPECT_EQ(UIManager::gameState, UIManager::GameState::GAME);
    EXPECT_FALSE(Shown("Lobby"));
    EXPECT_TRUE(Shown("HUD"));

    won.reset();
    PlayToCompletion();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lm->isComplete);
    EXPECT_EQ(lm->starInGame, 3);

    // Win move: raised at once, 0.5 s still, then 2.5 s backing away; then
    // the win sound, the HUD off and the level-complete screen on.
    ASSERT_TRUE(won.has_value()) << "no camera move";
    const int wins = audio.Count("audio/win");
    FramesUntil([&] { return Now() - *won >= 0.45; }, 1.f);
    EXPECT_LT(glm::distance(camera.position(), pose), 1e-4f);
    EXPECT_TRUE(Shown("HUD"));
    ASSERT_TRUE(FramesUntil([&] { return Shown("Complete"); }, 3.f));
    EXPECT_NEAR(Now() - *won, 3.0, 0.04);
    EXPECT_LT(glm::distance(camera.position(), CameraMove::Instance()->targetCamWin), 1e-3f);
    EXPECT_GT(glm::distance(camera.position(), pose), 4.9f);
    EXPECT_EQ(audio.Count("audio/win"), wins + 1);
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_EQ(TextOf("Complete/Card/Caption"), e.caption);

    // Stars one by one at 0.5, 1.0 and 1.5 s, the plain collect at 3.0 s.
    const double opened = Now();
    Reveal reveal{std::vector<std::optional<double>>(3), std::nullopt};
    while (Now() - opened < 3.2) {
      for (size_t i = 0; i < 3; ++i)
        if (!reveal.stars[i] && complete->stars[i]->transform().localScale() != glm::vec3(1.f))
          reveal.stars[i] = Now() - opened;
      if (!reveal.collect && Shown("Complete/Card/Claim")) reveal.collect = Now() - opened;
      Frame(kDt);
    }
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_TRUE(reveal.stars[i].has_value()) << "star " << i << " never punched";
      EXPECT_NEAR(*reveal.stars[i], 0.5 * static_cast<double>(i + 1), 0.04) << "star " << i;
      EXPECT_EQ(complete->stars[i]->sprite, complete->starState[1]) << "star " << i;
    }
    ASSERT_TRUE(reveal.collect.has_value());
    EXPECT_NEAR(*reveal.collect, 3.0, 0.04);

    // The fridge badge: 20 % per normal level, hidden on the other kinds.
    if (e.badge) {
      EXPECT_TRUE(Shown("Complete/Card/Badge"));
      EXPECT_EQ(TextOf("Complete/Card/Badge/Percent"), e.badge);
    } else {
      EXPECT_FALSE(Shown("Complete/Card/Badge"));
    }
    const std::vector<int> owned = save.LoadIntList("shop_fridge");
    if (n + 1 < std::size(kCycle)) {
      EXPECT_EQ(owned, std::vector<int>{0});
    } else {
      // The fifth normal level fills the badge: its fridge is now owned.
      EXPECT_FLOAT_EQ(At("Complete/Card/Badge/Fill").GetComponent<engine::Image>()->fillAmount(), 1.f);
      const int prize = prefs.GetInt(UIComplete::KEY_BONUS_ITEM_WIN, -1);
      EXPECT_GT(prize, 0);
      EXPECT_EQ(owned, (std::vector<int>{0, prize}));
    }

    // Collect: 100 coins, then the fridge offer (free the first time, else
    // declined once its button shows), then the grocery shop, closed; then
    // the lobby for the next level behind a 0.3 s overlay.
    const int money = gm->Money();
    Touch(Pixel(At("Complete/Card/Claim")));
    EXPECT_EQ(gm->Money(), money + 100);
    EXPECT_FALSE(Shown("Complete"));
    ASSERT_TRUE(Shown("ClaimFridge"));
    EXPECT_EQ(Shown("ClaimFridge/Card/Claim/Video"), n > 0);
    if (n == 0) {
      Frames(200);
      EXPECT_FALSE(Shown("ClaimFridge/Card/NoThanks")) << "the first offer cannot be declined";
      Touch(Pixel(At("ClaimFridge/Card/Claim")));
      claimed = UIClaimFridge::indexFridgeUsingTemp;
      EXPECT_GT(claimed, 0);
    } else {
      EXPECT_FALSE(Shown("ClaimFridge/Card/NoThanks"));
      ASSERT_TRUE(FramesUntil([&] { return Shown("ClaimFridge/Card/NoThanks"); }, 3.1f));
      Touch(Pixel(At("ClaimFridge/Card/NoThanks")));
    }
    EXPECT_FALSE(Shown("ClaimFridge"));
    ASSERT_TRUE(Shown("GloceryShop"));
    EXPECT_TRUE(lm->isComplete) << "no level built before the last popup";
    Touch(Pixel(At("GloceryShop/Card/Close")));
    EXPECT_FALSE(Shown("GloceryShop"));
    EXPECT_TRUE(Shown("Lobby"));
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_FALSE(lm->isComplete) << "the next level is built";
    const double collected = Now();
    ASSERT_TRUE(FramesUntil([&] { return !Shown("Loading"); }, 1.f));
    EXPECT_NEAR(Now() - collected, 0.3, 0.04);
  }
  EXPECT_EQ(gm->Money(), 700);
}

}  // namespace
}  // namespace game::testing
