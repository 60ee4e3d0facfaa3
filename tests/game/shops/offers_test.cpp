// After a collect: the claim-a-fridge offer (the free first one, the paid
// ones with their decline button) and the grocery shop, one after the other,
// each shown only while something of its kind is locked, and each ending in
// exactly one new level however many buttons and rewards arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/preference_store.h"
#include "game/core/utils.h"
#include "game/screens/ui_complete.h"
#include "tests/game/shops/shops_fixture.h"

namespace game::testing {
namespace {

class OffersTest : public ShopsFixture {
 protected:
  OffersTest() { BuildOffers(); }

  bool Offered() const { return offer->gameObject().activeSelf(); }
  bool Groceries() const { return grocery->gameObject().activeSelf(); }
  UIGloceryItem* Entry(size_t i) const { return grocery->_uIGloceryItems[i].get(); }
  void PaidOffersFromNowOn() { prefs.SetInt(UIClaimFridge::KEY_FIRST_CLAIM_VIP, 1); }

  int nextLevels = 0;
  // Gone before the fixture takes the scene down.
  engine::Connection counting = lm->onNextLevel.Connect(std::function<void()>([this] { ++nextLevels; }));
};

TEST_F(OffersTest, TheFirstOfferIsFreeUndeclinableAndPutsTheModelOnTheNextShelfOnly) {
  Open(offer);
  ASSERT_TRUE(Offered());
  EXPECT_GE(offer->id, 1);
  EXPECT_LE(offer->id, 8);
  EXPECT_EQ(offer->fridge->sprite, offer->fridges[static_cast<size_t>(offer->id - 1)]);
  EXPECT_FALSE(Shown(offer->_iconAds));
  Frames(240);
  EXPECT_FALSE(Shown(offer->_btnNoThanks)) << "the first offer cannot be declined";

  offer->Claim_OnClick();
  EXPECT_EQ(UIClaimFridge::indexFridgeUsingTemp, offer->id);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_FRIDGE), std::vector<int>{0}) << "claimed, not owned";
  EXPECT_EQ(engine::PreferenceStore(folder.path()).GetInt(UIClaimFridge::KEY_FIRST_CLAIM_VIP), 1)
      << "flushed at once";
  EXPECT_FALSE(Offered());
  EXPECT_TRUE(Groceries()) << "toys are locked";
  EXPECT_EQ(nextLevels, 0);
  EXPECT_EQ(services.ads.Count("ShowRewardedAd"), 0);
}

TEST_F(OffersTest, ALaterOfferCostsAVideoAndCanBeDeclinedAfterThreeSeconds) {
  PaidOffersFromNowOn();
  Open(offer);
  EXPECT_TRUE(Shown(offer->_iconAds));
  EXPECT_FALSE(Shown(offer->_btnNoThanks));
  Seconds(2.9, 0.05f);
  EXPECT_FALSE(Shown(offer->_btnNoThanks));
  Seconds(0.15, 0.05f);
  EXPECT_TRUE(Shown(offer->_btnNoThanks));

  // No video ready: the notice, and the offer stays.
  offer->Claim_OnClick();
  Seconds(0.5, 1.f / 60.f);
  EXPECT_EQ(services.toast.messages.back(), "Ads not ready yet!");
  EXPECT_TRUE(Offered());
  EXPECT_EQ(UIClaimFridge::indexFridgeUsingTemp, -1);

  offer->NoThanks_OnClick();
  EXPECT_FALSE(Offered());
  EXPECT_TRUE(Groceries());
  EXPECT_EQ(UIClaimFridge::indexFridgeUsingTemp, -1);
}

TEST_F(OffersTest, APaidClaimPaysOnItsRewardOnceAndALateRewardGrantsNothing) {
  PaidOffersFromNowOn();
  save.SaveIntList(Utils::KEY_SHOP_TOY, {0, 1, 2, 3, 4, 5, 6, 7, 8});  // no grocery shop
  Open(offer);
  VideoReady();
  offer->Claim_OnClick();
  WatchToTheEnd();
  services.ads.ReportRewardedReward();
  Seconds(0.5, 1.f / 60.f);
  EXPECT_EQ(UIClaimFridge::indexFridgeUsingTemp, offer->id);
  EXPECT_FALSE(Offered());
  EXPECT_EQ(nextLevels, 1);

  // The next offer: a video asked for, then declined before its reward came.
  UIClaimFridge::indexFridgeUsingTemp = -1;
  Open(offer);
  Seconds(3.1, 0.05f);
  VideoReady();
  offer->Claim_OnClick();
  offer->NoThanks_OnClick();
  WatchToTheEnd();
  EXPECT_EQ(UIClaimFridge::indexFridgeUsingTemp, -1) << "the reward came after the popup ended";
  EXPECT_EQ(nextLevels, 2);
}

TEST_F(OffersTest, WithEveryModelOwnedTheNextLevelIsBuiltOnceAndNoGroceryShopShows) {
  save.SaveIntList(Utils::KEY_SHOP_FRIDGE, {8, 7, 6, 5, 4, 3, 2, 1, 0});
  EXPECT_FALSE(offer->IsCanShow());
  // Opened anyway (a binding, or a save changed since the check): it goes on.
  Open(offer);
  EXPECT_FALSE(Offered());
  EXPECT_FALSE(Groceries());
  EXPECT_EQ(nextLevels, 1);
  offer->Claim_OnClick();
  offer->NoThanks_OnClick();
  offer->DoClaim();
  EXPECT_EQ(nextLevels, 1);
  EXPECT_EQ(UIClaimFridge::indexFridgeUsingTemp, -1);
}

TEST_F(OffersTest, TheOfferIsShownAgainAfterEveryClaimSinceClaimingOwnsNothing) {
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(offer->IsCanShow()) << round;
    Open(offer);
    if (round > 0) Seconds(3.1, 0.05f);
    offer->NoThanks_OnClick();
    offer->Claim_OnClick();  // the popup is gone: nothing
    grocery->Close_OnClick();
  }
  EXPECT_EQ(nextLevels, 3);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_FRIDGE), std::vector<int>{0});
}

struct GroceryCase {
  const char* name;
  std::vector<int> owned;
  int coins;
  std::vector<int> offered;  // the toys of the entries shown, in order
  bool byCoins;
};
class GroceryShopTest : public OffersTest, public ::testing::WithParamInterface<GroceryCase> {};

TEST_P(GroceryShopTest, OffersTheThreeLowestLockedToysByCoinsOrByVideo) {
  const GroceryCase& c = GetParam();
  save.SaveIntList(Utils::KEY_SHOP_TOY, c.owned);
  gm->SetMoney(c.coins);
  ASSERT_TRUE(grocery->IsCanShow());
  Open(grocery);
  std::vector<int> offered;
  for (size_t i = 0; i < 3; ++i) {
    UIGloceryItem* e = Entry(i);
    if (!e->gameObject().activeSelf()) continue;
    offered.push_back(e->_id);
    EXPECT_EQ(e->_avatar->sprite, grocery->_sprites[static_cast<size_t>(e->_id)]);
    EXPECT_EQ(Shown(e->_btnBuy), c.byCoins) << "entry " << i;
    EXPECT_EQ(Shown(e->_btnClaim), !c.byCoins) << "entry " << i;
  }
  EXPECT_EQ(offered, c.offered);
}

INSTANTIATE_TEST_SUITE_P(Shops, GroceryShopTest,
                         ::testing::Values(GroceryCase{"Fresh", {0}, 0, {1, 2, 3}, false},
                                           GroceryCase{
                                               "SevenOwned", {0, 1, 3, 4, 5, 7, 8}, 499, {2, 6}, false},
                                           GroceryCase{"Rich", {0, 2}, 500, {1, 3, 4}, true},
                                           GroceryCase{"DamagedList", {5, 5, 42, -1}, 1000, {1, 2, 3}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffersTest, BuyingAGroceryToyStoresItTakes500CoinsAndBuildsTheNextLevelOnce) {
  gm->SetMoney(500);
  Open(grocery);
  UIGloceryItem* first = Entry(0);
  ASSERT_EQ(first->_id, 1);
  const int sounds = ButtonSounds();
  first->Buy_OnClick();
  EXPECT_EQ(gm->Money(), 0);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY), (std::vector<int>{0, 1}));
  EXPECT_FALSE(save.Exists(Utils::KEY_SHOP_TOY_CHOOSE)) << "got, not chosen";
  EXPECT_FALSE(Groceries());
  EXPECT_EQ(nextLevels, 1);
  EXPECT_EQ(ButtonSounds(), sounds + 1);

  // Further presses on the closed shop build nothing and charge nothing.
  gm->SetMoney(600);
  Entry(1)->Buy_OnClick();
  first->GetItem();
  grocery->Close_OnClick();
  EXPECT_EQ(nextLevels, 1);
  EXPECT_EQ(gm->Money(), 600);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY), (std::vector<int>{0, 1}));
}

TEST_F(OffersTest, ACoinTapAfterTheBalanceDroppedOnlyPlaysTheSound) {
  gm->SetMoney(500);
  Open(grocery);
  gm->MinusMoney(1);
  const int sounds = ButtonSounds();
  Entry(0)->Buy_OnClick();
  EXPECT_EQ(ButtonSounds(), sounds + 1);
  EXPECT_EQ(gm->Money(), 499);
  EXPECT_TRUE(Groceries());
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY), std::vector<int>{0});
}

TEST_F(OffersTest, AGroceryVideoGetsItsToyOnceAndALateRewardNeitherGrantsNorBuilds) {
  Open(grocery);
  VideoReady();
  Entry(1)->Claim_OnClick();
  EXPECT_EQ(services.ads.Count("ShowRewardedAd"), 1);
  WatchToTheEnd();
  services.ads.ReportRewardedReward();
  Seconds(0.5, 1.f / 60.f);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY), (std::vector<int>{0, 2}));
  EXPECT_EQ(nextLevels, 1);

  // Next time the player closes the shop while the video's reward is on its way.
  Open(grocery);
  VideoReady();
  Entry(0)->Claim_OnClick();
  grocery->Close_OnClick();
  WatchToTheEnd();
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY), (std::vector<int>{0, 2}));
  EXPECT_EQ(nextLevels, 2);

  // A reward asked for in one opening that arrives in the next one (the shop
  // hidden and shown again meanwhile) gets nothing either.
  Open(grocery);
  VideoReady();
  Entry(0)->Claim_OnClick();
  Close(grocery);
  Open(grocery);
  WatchToTheEnd();
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY), (std::vector<int>{0, 2}));
  EXPECT_TRUE(Groceries());
  EXPECT_EQ(nextLevels, 2);
}

TEST_F(OffersTest, WithEveryToyOwnedTheOfferLeadsStraightToTheNextLevel) {
  save.SaveIntList(Utils::KEY_SHOP_TOY, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  Open(offer);
  offer->Claim_OnClick();
  EXPECT_FALSE(Groceries());
  EXPECT_EQ(nextLevels, 1);
  // And a grocery shop opened regardless goes on at once.
  Open(grocery);
  EXPECT_FALSE(Groceries());
  EXPECT_EQ(nextLevels, 2);
}

// The level-complete screen's collects go through the offer; each showing
// ends once, whatever arrives late.
class CollectTest : public OffersTest {
 protected:
  CollectTest() {
    engine::GameObject* root = world.CreateObjectForBuild("Complete");
    complete = root->AddComponent<UIComplete>();
    complete->btnClaim = ButtonUnder(root, "Claim");
    complete->btnClaimX3 = ButtonUnder(root, "ClaimX3");
    root->SetActive(false);
    world.FinishBuild(*root);
  }
  void ShowComplete() {
    Open(complete);
    Seconds(3.1, 0.05f);
  }
  UIComplete* complete = nullptr;
};

TEST_F(CollectTest, ACollectOpensTheOfferWhileAModelIsLockedElseBuildsTheNextLevel) {
  ShowComplete();
  complete->btnClaim->Press();
  EXPECT_EQ(gm->Money(), Utils::MONEY_COMPLETE);
  EXPECT_FALSE(complete->gameObject().activeSelf());
  EXPECT_TRUE(Offered());
  EXPECT_EQ(nextLevels, 0);
  offer->Claim_OnClick();
  grocery->Close_OnClick();
  EXPECT_EQ(nextLevels, 1);

  save.SaveIntList(Utils::KEY_SHOP_FRIDGE, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  ShowComplete();
  complete->btnClaim->Press();
  EXPECT_FALSE(Offered());
  EXPECT_EQ(nextLevels, 2);
}

TEST_F(CollectTest, AVideoCollectRewardArrivingAfterThePlainCollectPaysNothingAndBuildsNothing) {
  save.SaveIntList(Utils::KEY_SHOP_FRIDGE, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  complete->currentMoney = 500;
  ShowComplete();
  VideoReady();
  complete->btnClaimX3->Press();
  complete->btnClaim->Press();
  EXPECT_EQ(gm->Money(), Utils::MONEY_COMPLETE);
  EXPECT_EQ(nextLevels, 1);
  WatchToTheEnd();
  EXPECT_EQ(gm->Money(), Utils::MONEY_COMPLETE);
  EXPECT_EQ(nextLevels, 1);
}

}  // namespace
}  // namespace game::testing
