// What the shops and offers show a player about coins and what was got, on
// the shipped game scene, by touch: the balance in every shop and offer, a
// coin button that looks unavailable and names the missing amount while the
// balance is short (a tap on it buys nothing and says so), the "you got it"
// card with the model after every purchase, video unlock and claim, and the
// fridge offer's promise naming the level the claim is for.
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/core/utils.h"
#include "game/shops/price_tag.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_shop_toy.h"
#include "game/shops/unlock_reveal.h"
#include "tests/game/e2e/touch_player.h"

namespace game::testing {
namespace {

class ShopFeedbackTest : public TouchPlayer {
 protected:
  void Start(int coins) {
    save.SaveInt(Utils::KEY_MONEY, coins);
    Load();
    BindManagers();
    reveal = world.FindObjectOfType<UnlockReveal>();
    ASSERT_NE(reveal, nullptr);
  }
  void Tap(const std::string& widget) {
    ASSERT_TRUE(Shown(widget)) << widget << " is not shown";
    Touch(Pixel(At(widget)));
  }
  std::shared_ptr<const engine::Sprite> SpriteAt(const std::string& path) {
    return At(path).GetComponent<engine::Image>()->sprite;
  }
  // The model pictured on the "you got it" card.
  std::string Revealed() {
    const auto& s = reveal->picture->sprite;
    return s ? s->model() : std::string();
  }

  UnlockReveal* reveal = nullptr;
};

TEST_F(ShopFeedbackTest, AShortBalanceGreysTheCoinButtonAndATapSaysSo) {
  Start(120);
  Tap("Lobby/Shop");
  ASSERT_TRUE(Shown("ShopToy"));
  EXPECT_EQ(TextOf("ShopToy/Gold/Amount"), "120") << "the balance in the shop";
  PriceTag* tag = At("ShopToy/Buy").GetComponent<PriceTag>();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->Missing(), 180);
  EXPECT_EQ(TextOf("ShopToy/Buy/Short"), "need 180 more");
  const engine::Color shortFace = At("ShopToy/Buy").GetComponent<engine::Image>()->color;
  const engine::Color shortText = At("ShopToy/Buy/Short").GetComponent<engine::Text>()->color;

  // A tap buys nothing, and is answered: a shake, the amount in red, the refusal sound.
  const glm::vec3 rest = At("ShopToy/Buy").transform().localPosition();
  const int refusals = audio.Count("audio/refuse");
  Tap("ShopToy/Buy");
  EXPECT_EQ(save.LoadIntList(Utils::KEY_SHOP_TOY), std::vector<int>{0});
  EXPECT_EQ(gm->Money(), 120);
  EXPECT_TRUE(tag->refusing());
  EXPECT_EQ(audio.Count("audio/refuse"), refusals + 1);
  EXPECT_NE(At("ShopToy/Buy/Short").GetComponent<engine::Text>()->color.r, shortText.r);
  float swing = 0.f;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    swing = std::max(swing, glm::distance(At("ShopToy/Buy").transform().localPosition(), rest));
  }
  EXPECT_GT(swing, 1.f) << "the button shakes";
  Frames(20);
  EXPECT_FALSE(tag->refusing());
  EXPECT_EQ(At("ShopToy/Buy").transform().localPosition(), rest);
  EXPECT_FALSE(reveal->shown()) << "nothing was got";

  // Coins arrive while the shop is open: the button is a plain price again.
  gm->AddMoney(180);
  EXPECT_EQ(TextOf("ShopToy/Gold/Amount"), "300");
  EXPECT_EQ(TextOf("ShopToy/Buy/Short"), "");
  EXPECT_NE(At("ShopToy/Buy").GetComponent<engine::Image>()->color.r, shortFace.r);
}

TEST_F(ShopFeedbackTest, EveryPurchaseAndUnlockShowsTheModelGot) {
  Start(600);
  Tap("Lobby/Shop");
  Tap("ShopToy/Buy");
  std::vector<int> toys = save.LoadIntList(Utils::KEY_SHOP_TOY);
  ASSERT_EQ(toys.size(), 2u);
  EXPECT_TRUE(reveal->shown());
  EXPECT_EQ(Revealed(), SpriteAt("ShopToy/Grid/Cell" + std::to_string(toys[1]) + "/Icon")->model());
  EXPECT_EQ(reveal->caption->text, "Chosen: its items show it now");
  Frames(60);
  EXPECT_TRUE(reveal->shown()) << "long enough to see";
  Frames(60);
  EXPECT_FALSE(reveal->shown()) << "and short";
  // A video unlock is revealed the same way.
  UIShopToy* shop = At("ShopToy").GetComponent<UIShopToy>();
  shop->WatchAds();
  toys = save.LoadIntList(Utils::KEY_SHOP_TOY);
  ASSERT_EQ(toys.size(), 3u);
  EXPECT_TRUE(reveal->shown());
  EXPECT_EQ(Revealed(), SpriteAt("ShopToy/Grid/Cell" + std::to_string(toys[2]) + "/Icon")->model());
  Tap("ShopToy/Close");

  Tap("Lobby/Furniture");
  EXPECT_EQ(TextOf("ShopFridge/Gold/Amount"), "300");
  Tap("ShopFridge/Buy");
  const std::vector<int> fridges = save.LoadIntList(Utils::KEY_SHOP_FRIDGE);
  ASSERT_EQ(fridges.size(), 2u);
  EXPECT_TRUE(reveal->shown());
  EXPECT_EQ(Revealed(), SpriteAt("ShopFridge/Grid/Cell" + std::to_string(fridges[1]) + "/Icon")->model());
  EXPECT_EQ(reveal->caption->text, "In use: your shelf shows it now");
}

TEST_F(ShopFeedbackTest, TheOffersShowTheBalanceAndRevealWhatWasGot) {
  Start(450);
  Tap("Lobby/Start");
  PlayToCompletion();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([&] { return Shown("Complete/Card/Claim"); }, 7.f));
  Tap("Complete/Card/Claim");
  ASSERT_TRUE(Shown("ClaimFridge"));
  EXPECT_TRUE(Shown("ClaimFridge/Gold"));
  EXPECT_EQ(TextOf("ClaimFridge/Card/Caption"), "for your next level") << "the second level is a normal one";
  const std::string offered = At("ClaimFridge/Card/Picture").GetComponent<engine::Image>()->sprite->model();
  Tap("ClaimFridge/Card/Claim");
  EXPECT_TRUE(reveal->shown()) << "before the grocery shop";
  EXPECT_EQ(Revealed(), offered);
  EXPECT_EQ(reveal->caption->text, "On your shelf for the next level");
  ASSERT_TRUE(Shown("GloceryShop"));
  EXPECT_TRUE(Shown("GloceryShop/Gold"));
  EXPECT_EQ(TextOf("GloceryShop/Gold/Amount"), std::to_string(gm->Money()));
  Frames(120);
  Tap("GloceryShop/Card/Item0/Buy");
  EXPECT_EQ(save.LoadIntList(Utils::KEY_SHOP_TOY), (std::vector<int>{0, 1}));
  EXPECT_TRUE(reveal->shown()) << "over the lobby of the next level";
  EXPECT_EQ(Revealed(), "templates/toy_1");
  EXPECT_EQ(reveal->caption->text, "Yours: choose it in the toy shop");
}

struct PromiseCase {
  const char* name;
  int normal;  // normal levels finished; the level in play is normal
  const char* promise;
  const char* revealed;
};
constexpr PromiseCase kPromises[] = {
    // The second level: the third of the cycle, next, is a bonus level.
    {"bonus_next", 1, "the next level is a bonus level:\nit keeps its own shelf, not this one",
     "Spent on the bonus level next:\nit keeps its own shelf"},
    // The fifth: the sixth is a special level.
    {"special_next", 4, "the next level is a special level:\nit keeps its own shelf, not this one",
     "Spent on the special level next:\nit keeps its own shelf"},
};

class FridgePromiseTest : public ShopFeedbackTest, public ::testing::WithParamInterface<PromiseCase> {};

TEST_P(FridgePromiseTest, TheFridgePromiseSaysWhenABonusOrSpecialLevelComesFirst) {
  const PromiseCase& c = GetParam();
  save.SaveInt(LevelManager::level_key, c.normal);
  Start(0);
  ASSERT_EQ(lm->levelType, Kind::Nomal);
  // As a collect opens it.
  UIClaimFridge* offer = UIManager::instance()->UIClaimFridge();
  ASSERT_TRUE(offer->IsCanShow());
  offer->gameObject().SetActive(true);
  EXPECT_EQ(TextOf("ClaimFridge/Card/Caption"), c.promise);
  Tap("ClaimFridge/Card/Claim");
  EXPECT_TRUE(reveal->shown());
  EXPECT_EQ(reveal->caption->text, c.revealed);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FridgePromiseTest, ::testing::ValuesIn(kPromises),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
