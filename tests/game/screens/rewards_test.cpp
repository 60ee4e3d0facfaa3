// The interface's rewards: confetti and sparkle bursts, coins flying to the
// coin counter, the counter itself, and the card that closes up without its
// badge.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/screens/burst_fx.h"
#include "game/screens/coin_flight.h"
#include "game/screens/collapse_when_hidden.h"
#include "game/screens/ui_gold.h"
#include "tests/game/fixture/game_fixture.h"

namespace game {
namespace {

// Shared setup for the reward tests: a portrait screen of 540 by 960 and helpers that build
// widgets by hand. A test changes a balance or switches an object on or off, runs frames, then
// reads child counts, scales or label text, so no drawing is needed.
class RewardsTest : public testing::GameFixture {
 protected:
  RewardsTest() { world.setScreenSize({540, 960}); }

  engine::GameObject* Widget(const std::string& name, engine::Transform* parent = nullptr) {
    engine::GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>();
    return o;
  }
  // A coin counter near the top left, and the full-screen layer whose coins
  // fly to it, five a flight.
  struct Flight {
    engine::GameObject* counter;
    engine::RectTransform* counterRect;
    engine::GameObject* layer;
    CoinFlight* flight;
  };
  // Setting both anchors to one point pins the counter a tenth of the way across its parent and 95
  // % of the way up. The layer's anchors span the whole parent, and its zero sizeDelta adds no
  // margin to that.
  Flight MakeFlight() {
    engine::GameObject* counter = Widget("Counter");
    auto* counterRect = counter->GetComponent<engine::RectTransform>();
    counterRect->anchorMin = counterRect->anchorMax = {0.1f, 0.95f};
    engine::GameObject* layer = Widget("Coins");
    auto* full = layer->GetComponent<engine::RectTransform>();
    full->anchorMin = {0.f, 0.f};
    full->anchorMax = {1.f, 1.f};
    full->sizeDelta = {0.f, 0.f};
    auto* flight = layer->AddComponent<CoinFlight>();
    flight->target = counterRect;
    flight->coins = 5;
    return {counter, counterRect, layer, flight};
  }
  // Distance is measured in the parent's local space with z dropped. An object without children
  // gives 0.
  static float FarthestChild(const engine::GameObject& o) {
    float far = 0.f;
    for (int i = 0; i < o.transform().childCount(); ++i)
      far = std::max(far, glm::length(glm::vec2(o.transform().GetChild(i)->localPosition())));
    return far;
  }
};

TEST_F(RewardsTest, BurstPiecesFlyOutFadeAndAreGoneAfterTheirLifetime) {
  auto* fx = Build<BurstFx>("Fx", [](BurstFx& b) {
    b.count = 12;
    b.lifetime = 0.5f;
  });
  Frame();
  // Copied after the first frame, so numbers drawn during setup do not count against the burst.
  const engine::Random before = world.random();
  fx->Play();
  EXPECT_EQ(fx->gameObject().transform().childCount(), 12);
  Frames(10);
  // FarthestChild() is 0 when there are no children, so this also fails if the pieces vanish too
  // early.
  EXPECT_GT(FarthestChild(fx->gameObject()), 40.f);
  Frames(25);  // past the lifetime, and the end of the frame that destroyed them
  EXPECT_EQ(fx->pieceCount(), 0);
  EXPECT_EQ(fx->gameObject().transform().childCount(), 0);
  // A burst draws on its own numbers: the game's sequence is untouched.
  engine::Random expected = before;
  // A single number drawn from the world by the burst would shift its sequence, and the two draws
  // would no longer match.
  EXPECT_EQ(world.random().Range(0, 1'000'000), expected.Range(0, 1'000'000));
}

TEST_F(RewardsTest, BurstPlaysWhenSwitchedOnAndEndsWhenSwitchedOff) {
  auto* fx = Build<BurstFx>("Fx", [](BurstFx& b) {
    b.count = 8;
    b.playOnEnable = true;
  });
  // Going off for a frame first clears a burst that building may have started, so the 8 pieces
  // below belong to the enabling that follows.
  fx->gameObject().SetActive(false);
  Frame();
  fx->gameObject().SetActive(true);
  // No frame runs in between: the burst has to start within SetActive itself.
  EXPECT_EQ(fx->pieceCount(), 8);
  fx->gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(fx->pieceCount(), 0);
  EXPECT_EQ(fx->gameObject().transform().childCount(), 0);
}

TEST_F(RewardsTest, CoinsFlyToTheCounterWhenTheBalanceGrowsAndNotWhenItShrinks) {
  auto* gm = Add<GameManager>("GM");
  auto [counter, counterRect, layer, flight] = MakeFlight();
  // Deliberately not 1, so a bounce that ends on a plain scale of 1 instead of the counter's own
  // scale fails the check at the end.
  const glm::vec3 counterScale(1.2f);
  counter->transform().setLocalScale(counterScale);
  Frame();
  input.SetPointerPosition({270.f, 170.f});
  Frame();

  gm->AddMoney(100);
  // Read without a frame in between, because the flight starts inside the balance change.
  EXPECT_EQ(flight->coinsInFlight(), 5);
  const glm::vec2 goal = counterRect->GetWorldRect().center();
  float nearest = 1e9f;
  bool bounced = false;
  // The limit of 90 frames turns a flight that does not end into a failed check instead of an
  // endless loop. Distances are taken before each frame, while the arriving coins still exist.
  for (int i = 0; i < 90 && flight->coinsInFlight() > 0; ++i) {
    for (int c = 0; c < layer->transform().childCount(); ++c) {
      auto* coin = layer->transform().GetChild(c)->gameObject().GetComponent<engine::RectTransform>();
      nearest = std::min(nearest, glm::distance(coin->GetWorldRect().center(), goal));
    }
    Frame();
    // The bounce is brief, so one frame with the scale above 1.25 (1.2 + 0.05) is remembered for
    // the rest of the loop.
    bounced = bounced || counter->transform().localScale().x > counterScale.x + 0.05f;
  }
  EXPECT_EQ(flight->coinsInFlight(), 0);
  EXPECT_LT(nearest, 30.f) << "the coins reach the counter";
  EXPECT_TRUE(bounced);
  // Gives the bounce time to settle and the finished coins time to be destroyed.
  Frames(30);
  EXPECT_EQ(counter->transform().localScale(), counterScale);
  EXPECT_EQ(layer->transform().childCount(), 0);

  gm->MinusMoney(50);
  EXPECT_EQ(flight->coinsInFlight(), 0);
}

// A collect that goes through the fridge offer grows the balance while the
// lobby's counter is hidden, and the lobby comes back under the loading
// screen: the coins wait, then fly once the counter is in sight.
TEST_F(RewardsTest, CoinsWaitForAHiddenCounterAndFlyWhenItShows) {
  auto* gm = Add<GameManager>("GM");
  auto [counter, counterRect, layer, flight] = MakeFlight();
  engine::GameObject* loading = Widget("Loading");
  // While this object is active the flight holds its coins back, even if the counter itself is
  // showing.
  flight->coveredBy = loading;
  Frame();
  counter->SetActive(false);
  // Two separate gains while hidden; they must merge into one flight of 5 coins, not 10.
  gm->AddMoney(100);
  gm->AddMoney(50);
  Frames(30);
  EXPECT_EQ(flight->coinsInFlight(), 0) << "no coins fly to a hidden counter";
  counter->SetActive(true);
  Frames(5);
  EXPECT_EQ(flight->coinsInFlight(), 0) << "nor while the loading screen covers it";
  loading->SetActive(false);
  Frame();
  EXPECT_EQ(flight->coinsInFlight(), 5) << "one flight for what grew while it was hidden";
  Frames(120);
  EXPECT_EQ(flight->coinsInFlight(), 0);
  EXPECT_EQ(layer->transform().childCount(), 0);
}

// The counter the coins fly to counts each coin's share as it lands: never
// ahead of the coins, and on the balance once the last one is in; a spend
// while they fly shows at once, and coins that never land count anyway.
TEST_F(RewardsTest, TheCounterCountsUpAsTheCoinsArrive) {
  auto* gm = Add<GameManager>("GM");
  save.SaveInt(Utils::KEY_MONEY, 40);
  auto [counter, counterRect, layer, flight] = MakeFlight();
  auto* label = counter->AddComponent<engine::Text>();
  counter->AddComponent<UIGold>()->txtGold = label;
  Frame();
  ASSERT_EQ(label->text, "40");
  const auto landings = [&] {
    std::vector<std::string> seen{label->text};
    for (int i = 0; i < 120 && flight->coinsInFlight() > 0; ++i) {
      Frame();
      if (label->text != seen.back()) seen.push_back(label->text);
    }
    return seen;
  };

  gm->AddMoney(101);
  EXPECT_EQ(label->text, "40") << "not before the coins arrive";
  EXPECT_EQ(landings(), (std::vector<std::string>{"40", "60", "80", "100", "120", "141"}));

  // Grown while hidden: the label waits with the coins.
  counter->SetActive(false);
  gm->AddMoney(50);
  Frames(5);
  counter->SetActive(true);
  EXPECT_EQ(label->text, "141");
  Frame();
  EXPECT_EQ(landings().back(), "191");

  gm->AddMoney(100);
  gm->MinusMoney(30);
  EXPECT_EQ(label->text, "161") << "the spend at once, the coins when they land";
  EXPECT_EQ(landings().back(), "261");

  gm->AddMoney(10);
  Frames(3);
  layer->SetActive(false);  // the coins are gone before they land
  EXPECT_EQ(label->text, "271");
}

TEST_F(RewardsTest, GoldCounterShowsTheBalanceAndFollowsItWhileHidden) {
  auto* gm = Add<GameManager>("GM");
  save.SaveInt(Utils::KEY_MONEY, 250);
  engine::GameObject* o = world.CreateObjectForBuild("Gold");
  auto* label = o->AddComponent<engine::Text>();
  // The label is assigned before FinishBuild, so the counter already has it when the build
  // completes.
  o->AddComponent<UIGold>()->txtGold = label;
  world.FinishBuild(*o);
  Frame();
  // Compared with the manager's balance rather than with 250, so the check does not depend on when
  // the manager reads the store.
  EXPECT_EQ(label->text, std::to_string(gm->Money()));
  o->SetActive(false);
  gm->AddMoney(100);
  o->SetActive(true);
  // No frame has run since the counter came back, so the new balance must be on the label by the
  // time SetActive returns.
  EXPECT_EQ(label->text, std::to_string(gm->Money()));
  gm->MinusMoney(gm->Money());
  EXPECT_EQ(label->text, "0");
}

TEST_F(RewardsTest, CardIsShorterWhileItsBadgeIsHidden) {
  engine::GameObject* card = Widget("Card");
  card->GetComponent<engine::RectTransform>()->sizeDelta = {470.f, 760.f};
  engine::GameObject* badge = Widget("Badge", &card->transform());
  auto* collapse = card->AddComponent<CollapseWhenHidden>();
  collapse->watched = badge;
  // 760 - 190 = 570 while the badge is hidden; showing it again must restore exactly 760, so
  // repeated toggling cannot wear the card down.
  collapse->shrinkBy = 190.f;
  Frame();
  EXPECT_EQ(card->GetComponent<engine::RectTransform>()->sizeDelta.y, 760.f);
  badge->SetActive(false);
  Frame();
  EXPECT_EQ(card->GetComponent<engine::RectTransform>()->sizeDelta.y, 570.f);
  badge->SetActive(true);
  Frame();
  EXPECT_EQ(card->GetComponent<engine::RectTransform>()->sizeDelta.y, 760.f);
}

}  // namespace
}  // namespace game
