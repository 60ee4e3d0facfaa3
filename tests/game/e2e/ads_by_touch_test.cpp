// The advertising facade end to end on the shipped game, by touch only: the
// service objects come up in the start-up scene and live on into the game
// scene; the local stand-in shows its on-screen test ad ("test") or never has
// one ("none"). Unlocking a basket, refilling remove tokens and the video
// collect each pay only after the test ad's countdown; without an ad each
// shows the toast, pays nothing and leaves an exit that needs no video.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "backends/local/local_services.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "game/core/utils.h"
#include "game/flow/callback_manager.h"
#include "game/platform/deployment_settings.h"
#include "game/screens/level_bonus_collider.h"
#include "game/screens/ui_complete.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/remote_config_control.h"
#include "game/services/service_startup.h"
#include "game/shops/ui_claim_fridge.h"
#include "tests/game/e2e/touch_player.h"

namespace game::testing {
namespace {

class AdsByTouchTest : public TouchPlayer {
 protected:
  ~AdsByTouchTest() override {
    // The scene goes while the stand-ins it reports to are still here.
    world.Clear();
    services.reset();
  }

  // The stand-ins in `mode`, then the start-up scene, which hands over to
  // the game scene after 1 s; the level counters as stored beforehand.
  void Start(backends::local::AdsMode mode, bool play = true) {
    auto settings = DeploymentSettings::Load(TIDYSHELF_SOURCE_DIR "/content/deployment.json", nullptr);
    ASSERT_TRUE(settings.ok()) << settings.message();
    deployment = settings.value();
    backends::local::AdTimings fast;
    fast.loadSeconds = 0.3;
    fast.rewardedSeconds = rewardedSeconds;
    services = std::make_unique<backends::local::LocalServices>(
        world, backends::local::LocalServicesOptions{mode, false, std::nullopt, folder.path(), fast, false});
    services->Install(platform);
    platform.deployment = &deployment;
    Prepare();
    if (HasFatalFailure()) return;
    world.LoadSceneNow(0);
    ASSERT_TRUE(FramesUntil([&] { return world.activeSceneIndex() == 1; }, 2.f));
    Frames(2);
    BindManagers();
    ASSERT_TRUE(AdsManager::instance() && RemoteConfigControl::instance() && AnalyticsManager::instance())
        << "the service objects did not survive the load of the game scene";
    if (mode == backends::local::AdsMode::Test) {
      ASSERT_TRUE(
          FramesUntil([&] { return services->ads.IsRewardedAdReady(deployment.rewardedAdUnitId); }, 2.f));
    }
    if (play) Touch(Pixel(At("Lobby/Start")));
  }

  backends::local::TestAdPanel* Panel() const { return services->ads.panel(); }
  glm::vec2 PixelOf(const engine::Button* b) const { return GameScene::Pixel(b->gameObject()); }

  // Watches the test ad to its end and closes it; false when none showed.
  bool WatchTheAd() {
    backends::local::TestAdPanel* ad = Panel();
    if (!ad) return false;
    // Too early: the close button does nothing yet.
    Touch(PixelOf(ad->closeButton()));
    EXPECT_EQ(Panel(), ad);
    if (!FramesUntil([&] { return ad->secondsLeft() <= 0.f; }, 3.f)) return false;
    Touch(PixelOf(ad->closeButton()));
    Frames(20);  // the reward comes 0.2 s after the report
    return Panel() == nullptr;
  }

  std::string FileText(const char* name) const {
    std::ifstream in(folder.path() / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  Basket* LockedBasket() {
    for (Basket* b : world.FindObjectsOfType<Basket>())
      if (b->IsLock()) return b;
    return nullptr;
  }

  DeploymentSettings deployment;
  std::unique_ptr<backends::local::LocalServices> services;
  float rewardedSeconds = 2.f;  // the test ad's countdown
};

TEST_F(AdsByTouchTest, WatchingTheTestAdUnlocksTheBasketAndTheSessionLogsNoSecret) {
  engine::LogCapture log;
  save.SaveInt(LevelManager::level_key, 1);  // the second level, which has a locked basket
  Start(backends::local::AdsMode::Test);
  if (HasFatalFailure()) return;
  Basket* locked = LockedBasket();
  ASSERT_NE(locked, nullptr);
  Touch(AtBasket(locked), 2);
  ASSERT_NE(Panel(), nullptr) << "no test ad came up";
  EXPECT_TRUE(locked->IsLock());
  EXPECT_NE(gm->gameState, State::BasketMoving) << "the locked basket does not fly";
  ASSERT_TRUE(WatchTheAd());
  EXPECT_FALSE(locked->IsLock());
  Frames(180);

  // Every report went to the event logs, in the data folder.
  Frame();
  const std::string analytics = FileText(backends::local::LocalServices::kAnalyticsFile);
  EXPECT_NE(analytics.find(R"({"name":"placement","value":"RewardedVideoAdRewardedEvent_unlock_basket"})"),
            std::string::npos)
      << analytics;
  const std::string attribution = FileText(backends::local::LocalServices::kAttributionFile);
  EXPECT_NE(attribution.find(R"("event":"af_rewarded_ad_displayed")"), std::string::npos) << attribution;
  // No key, unit id or developer key in a log line or an event log.
  for (const std::string* secret :
       {&deployment.adServiceKey, &deployment.interstitialAdUnitId, &deployment.rewardedAdUnitId,
        &deployment.bannerAdUnitId, &deployment.appOpenAdUnitId, &deployment.attributionDevKey}) {
    for (const auto& e : log.entries()) EXPECT_EQ(e.text.find(*secret), std::string::npos) << e.text;
    EXPECT_EQ(attribution.find(*secret), std::string::npos);
    EXPECT_EQ(analytics.find(*secret), std::string::npos);
  }
  EXPECT_TRUE(log.Contains("Banner Loaded"));
}

TEST_F(AdsByTouchTest, SkippingTheTestAdLeavesTheBasketLocked) {
  save.SaveInt(LevelManager::level_key, 1);
  Start(backends::local::AdsMode::Test);
  if (HasFatalFailure()) return;
  Basket* locked = LockedBasket();
  ASSERT_NE(locked, nullptr);
  Touch(AtBasket(locked), 2);
  ASSERT_NE(Panel(), nullptr);
  Touch(PixelOf(Panel()->skipButton()));
  Frames(30);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_TRUE(locked->IsLock());
}

TEST_F(AdsByTouchTest, WatchingTheTestAdRefillsThreeRemoveTokens) {
  save.SaveInt(GameManager::key_remove, 0);
  Start(backends::local::AdsMode::Test);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Shown("HUD/RefillAd"));
  Touch(Pixel(At("HUD/RefillAd")));
  ASSERT_TRUE(WatchTheAd());
  EXPECT_EQ(gm->NumRemoveObject(), 3);
  EXPECT_EQ(save.LoadInt(GameManager::key_remove), 3);
  EXPECT_FALSE(Shown("HUD/RefillAd"));
}

TEST_F(AdsByTouchTest, TheVideoCollectPaysTheMultipleUnderTheSwingingPointer) {
  Start(backends::local::AdsMode::Test);
  if (HasFatalFailure()) return;
  PlayToCompletion();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([&] { return Shown("Complete"); }, 4.f));
  Frames(60);
  auto* complete = At("Complete").GetComponent<UIComplete>();
  const int before = gm->Money();
  int paid = -1, underPointer = -1;
  Listen(CallbackManager::OnMoneyChanged, [&](int money) {
    paid = money - before;
    underPointer = complete->currentMoney;
  });
  Touch(Pixel(At("Complete/Card/ClaimX3")));
  ASSERT_TRUE(WatchTheAd());
  EXPECT_GT(paid, 0);
  EXPECT_EQ(paid % 100, 0);
  EXPECT_EQ(paid, underPointer) << "the multiple under the pointer when the reward came";
  EXPECT_FALSE(Shown("Complete"));
}

// The pointer swings on under the video, and the collect pays the figure on
// the button when the reward arrives; that figure is the zone under the
// pointer in every frame of the card, from its first. Over several lengths of
// video nothing restarts the card or the pointer under it: the pointer turns
// only at the ends of its swing.
class VideoCollectTest : public AdsByTouchTest, public ::testing::WithParamInterface<float> {};

TEST_P(VideoCollectTest, TheFigureOnTheButtonIsWhatItPaysAtEveryMoment) {
  rewardedSeconds = GetParam();
  Start(backends::local::AdsMode::Test);
  if (HasFatalFailure()) return;
  PlayToCompletion();
  if (HasFatalFailure()) return;
  auto* complete = At("Complete").GetComponent<UIComplete>();
  engine::GameObject& pointer = At("Complete/Card/BonusRow/Pointer");
  const auto zoneUnder = [&] {
    const float x = pointer.GetComponent<engine::RectTransform>()->GetWorldRect().center().x;
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& z = At("Complete/Card/BonusRow/Zone" + std::to_string(i));
      const engine::Rect r = z.GetComponent<engine::RectTransform>()->GetWorldRect();
      if (x >= r.xMin() && x < r.xMax()) return z.GetComponent<LevelBonusCollider>()->bonus * 100;
    }
    return -1;
  };
  const auto figure = [&] {
    return std::stoi(At("Complete/Card/ClaimX3/Amount").GetComponent<engine::Text>()->text);
  };
  int mismatched = 0;  // frames in a row whose figure is not the zone under the pointer
  float x = 0.f, direction = 0.f;
  const auto check = [&] {
    EXPECT_EQ(figure(), complete->currentMoney);
    // Contacts are found at the fixed steps (every 0.02 s), the pointer moves
    // every frame: a new zone shows on the button at the next fixed step, at
    // most two frames after the pointer entered it.
    mismatched = figure() == zoneUnder() ? 0 : mismatched + 1;
    EXPECT_LE(mismatched, 2) << "the figure lags the pointer";
    const float now = pointer.transform().localPosition().x;
    const float step = now - x;
    if (step != 0.f && direction != 0.f && (step > 0.f) != (direction > 0.f)) {
      EXPECT_GT(std::fabs(x), 290.f) << "the pointer turned at " << x << ", not at an end of its swing";
    }
    if (step != 0.f) direction = step;
    x = now;
  };
  ASSERT_TRUE(FramesUntil([&] { return Shown("Complete"); }, 4.f));
  x = pointer.transform().localPosition().x;
  EXPECT_EQ(figure(), zoneUnder()) << "the card's first frame";
  for (int i = 0; i < 40; ++i) {
    Frame();
    check();
  }
  const int before = gm->Money();
  int paid = -1, shownAtReward = -1, lastShown = figure();
  Listen(CallbackManager::OnMoneyChanged, [&](int money) {
    paid = money - before;
    shownAtReward = lastShown;
  });
  Touch(Pixel(At("Complete/Card/ClaimX3")));
  ASSERT_NE(Panel(), nullptr);
  float travelled = 0.f;
  while (Panel() && Panel()->secondsLeft() > 0.f) {
    const float from = pointer.transform().localPosition().x;
    lastShown = figure();
    Frame();
    travelled += std::fabs(pointer.transform().localPosition().x - from);
    check();
  }
  EXPECT_GT(travelled, 500.f * GetParam()) << "the pointer swings on under the video";
  Touch(PixelOf(Panel()->closeButton()));
  for (int i = 0; i < 30 && paid < 0; ++i) {
    lastShown = figure();
    Frame();
    if (paid < 0) check();
  }
  ASSERT_GT(paid, 0);
  EXPECT_EQ(paid, shownAtReward) << "the figure on the button when the reward arrived";
}

INSTANTIATE_TEST_SUITE_P(AdLengths, VideoCollectTest, ::testing::Values(2.f, 2.45f, 3.3f, 5.f, 6.15f),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param * 100)) + "cs";
                         });

// Without an ad, each request shows the toast, pays nothing, and the screen
// keeps a way on that needs no video.
TEST_F(AdsByTouchTest, WithNoAdEveryRequestToastsAndPaysNothing) {
  save.SaveInt(LevelManager::level_key, 1);
  save.SaveInt(GameManager::key_remove, 0);
  Start(backends::local::AdsMode::None);
  if (HasFatalFailure()) return;

  Basket* locked = LockedBasket();
  ASSERT_NE(locked, nullptr);
  Touch(AtBasket(locked), 2);
  EXPECT_EQ(services->toast.shown(), "Ads not ready yet!");
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_TRUE(locked->IsLock());

  Frames(150);  // the toast goes after about 2 s
  EXPECT_EQ(services->toast.shown(), "");
  Touch(Pixel(At("HUD/RefillAd")));
  EXPECT_EQ(services->toast.shown(), "Ads not ready yet!");
  EXPECT_EQ(gm->NumRemoveObject(), 0);
  EXPECT_TRUE(Shown("HUD/RefillCoins")) << "tokens can still be bought with coins";
  EXPECT_TRUE(Shown("HUD/RefillAd"));

  PlayToCompletion();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([&] { return Shown("Complete"); }, 4.f));
  const int before = gm->Money();
  Touch(Pixel(At("Complete/Card/ClaimX3")));
  EXPECT_EQ(services->toast.shown(), "Ads not ready yet!");
  EXPECT_EQ(gm->Money(), before);
  EXPECT_TRUE(Shown("Complete"));
  ASSERT_TRUE(FramesUntil([&] { return Shown("Complete/Card/Claim"); }, 3.5f));
  Touch(Pixel(At("Complete/Card/Claim")));
  EXPECT_EQ(gm->Money(), before + 100);
}

// The test ad pays the shops' and the offer's video buttons: a toy unlocked
// and chosen, and a paid fridge offer claimed for the next level.
TEST_F(AdsByTouchTest, WatchingTheTestAdUnlocksAToyAndClaimsAPaidFridgeOffer) {
  prefs.SetInt(UIClaimFridge::KEY_FIRST_CLAIM_VIP, 1);
  Start(backends::local::AdsMode::Test, false);
  if (HasFatalFailure()) return;
  Touch(Pixel(At("Lobby/Shop")));
  Touch(Pixel(At("ShopToy/WatchAds")));
  ASSERT_TRUE(WatchTheAd());
  const std::vector<int> toys = save.LoadIntList(Utils::KEY_SHOP_TOY);
  ASSERT_EQ(toys.size(), 2u);
  EXPECT_EQ(save.LoadIntList(Utils::KEY_SHOP_TOY_CHOOSE), toys);
  EXPECT_TRUE(Shown("ShopToy/Grid/Border" + std::to_string(toys[1])));
  Touch(Pixel(At("ShopToy/Close")));

  Touch(Pixel(At("Lobby/Start")));
  PlayToCompletion();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([&] { return Shown("Complete/Card/Claim"); }, 7.f));
  Touch(Pixel(At("Complete/Card/Claim")));
  // The plain collect may bring an interstitial over the offer: closed first.
  if (Panel()) {
    ASSERT_TRUE(WatchTheAd());
  }
  ASSERT_TRUE(Shown("ClaimFridge/Card/Claim/Video"));
  ASSERT_TRUE(FramesUntil([&] { return services->ads.IsRewardedAdReady(deployment.rewardedAdUnitId); }, 3.f));
  Touch(Pixel(At("ClaimFridge/Card/Claim")));
  ASSERT_TRUE(WatchTheAd());
  const int claimed = UIClaimFridge::indexFridgeUsingTemp;
  EXPECT_GT(claimed, 0);
  EXPECT_FALSE(Shown("ClaimFridge"));
  EXPECT_TRUE(Shown("GloceryShop"));
  EXPECT_EQ(save.LoadIntList(Utils::KEY_SHOP_FRIDGE), std::vector<int>{0}) << "claimed, not owned";
}

// Without an ad, the shops' and the popups' video buttons show the toast and
// give nothing, and each screen is left by a way that needs no video.
TEST_F(AdsByTouchTest, WithNoAdTheShopsAndPopupsGiveNothingAndAreLeftWithoutAVideo) {
  prefs.SetInt(UIClaimFridge::KEY_FIRST_CLAIM_VIP, 1);  // a paid offer
  Start(backends::local::AdsMode::None, false);
  if (HasFatalFailure()) return;
  const auto tap = [&](const std::string& widget) {
    ASSERT_TRUE(Shown(widget)) << widget;
    Touch(Pixel(At(widget)));
  };
  const auto noAd = [&](const std::string& widget) {
    Frames(150);  // the last toast has gone
    tap(widget);
    EXPECT_EQ(services->toast.shown(), "Ads not ready yet!") << widget;
    EXPECT_EQ(Panel(), nullptr);
  };
  for (const std::string shop : {"ShopToy", "ShopFridge"}) {
    tap(shop == "ShopToy" ? "Lobby/Shop" : "Lobby/Furniture");
    noAd(shop + "/WatchAds");
    tap(shop + "/Close");
    EXPECT_FALSE(Shown(shop));
  }
  EXPECT_EQ(save.LoadIntList(Utils::KEY_SHOP_TOY), std::vector<int>{0});
  EXPECT_EQ(save.LoadIntList(Utils::KEY_SHOP_FRIDGE), std::vector<int>{0});

  tap("Lobby/Start");
  PlayToCompletion();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([&] { return Shown("Complete/Card/Claim"); }, 7.f));
  tap("Complete/Card/Claim");
  noAd("ClaimFridge/Card/Claim");
  EXPECT_TRUE(Shown("ClaimFridge"));
  EXPECT_EQ(UIClaimFridge::indexFridgeUsingTemp, -1);
  ASSERT_TRUE(FramesUntil([&] { return Shown("ClaimFridge/Card/NoThanks"); }, 3.f));
  tap("ClaimFridge/Card/NoThanks");
  noAd("GloceryShop/Card/Item0/Claim");
  EXPECT_TRUE(Shown("GloceryShop"));
  tap("GloceryShop/Card/Close");
  EXPECT_TRUE(Shown("Lobby"));
  EXPECT_EQ(lm->level, 1);
  EXPECT_EQ(save.LoadIntList(Utils::KEY_SHOP_TOY), std::vector<int>{0});
}

}  // namespace
}  // namespace game::testing
