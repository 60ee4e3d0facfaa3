// The toy shop: the first opening, buying by coins and by video, choosing and
// un-choosing, the ninth unlock, and damaged stored lists.
#include "game/shops/ui_shop_toy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/utils.h"
#include "tests/game/shops/shops_fixture.h"

namespace game::testing {
namespace {

// Exercises the toy shop, where any number of owned toys can be chosen at once, through its
// buttons, its methods and its stored lists. One list holds the owned toys and another the chosen
// ones; the helpers read the same facts back from the grid and the preview. `changes` counts the
// selection events, and tests that start from an empty store reset it after Open, since the first
// opening itself chooses toy 0. Placeable items added to the world show whether a choice reaches
// them at once.
class UIShopToyTest : public ShopsFixture {
 protected:
  UIShopToyTest() {
    Listen(GameManager::onSelectedSpecialModel, [this] { ++changes; });
  }

  // Which toys the grid shows as owned (picture, no lock) and as chosen.
  std::vector<int> ShownOwned() const {
    // Built in ascending order. Picture and lock must be opposites for each toy, so a cell showing
    // both or neither fails here whatever list the test expects.
    std::vector<int> out;
    for (int i = 0; i < kModels; ++i) {
      const bool icon = Shown(shop->icons[static_cast<size_t>(i)]);
      EXPECT_NE(icon, Shown(shop->locks[static_cast<size_t>(i)])) << "toy " << i;
      if (icon) out.push_back(i);
    }
    return out;
  }
  // Each toy has a border of its own, so several can be shown together, and an empty result is a
  // valid state.
  std::vector<int> ShownChosen() const {
    std::vector<int> out;
    for (int i = 0; i < kModels; ++i)
      if (Shown(shop->borders[static_cast<size_t>(i)])) out.push_back(i);
    return out;
  }
  // At most one preview may be shown, and a second one fails the check; -1 means that nothing is
  // previewed.
  int Previewed() const {
    int shown = -1;
    for (int i = 0; i < kModels; ++i)
      if (Shown(shop->toy->toys[static_cast<size_t>(i)])) {
        EXPECT_EQ(shown, -1) << "two previews";
        shown = i;
      }
    return shown;
  }
  bool UnlockButtonsShown() const { return Shown(shop->btnBuy) && Shown(shop->btnWatchAds); }
  // Takes a copy, so the caller's list keeps its order. Stored lists are in order of unlocking,
  // which is random, and need sorting before they meet a fixed list.
  static std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  UIShopToy* shop = BuildToyShop();
  int changes = 0;
};

TEST_F(UIShopToyTest, FirstOpeningOwnsAndChoosesToyZeroAndWritesBothLists) {
  ASSERT_FALSE(save.Exists(Utils::KEY_SHOP_TOY));
  // Placed before the opening, so the test can watch an existing item switch and not merely one
  // created with the right model.
  PlaceableObject* duck = AddItem(0);
  EXPECT_FALSE(Special(duck)) << "no toy is chosen before the shop first opens";
  Open(shop);
  EXPECT_TRUE(Special(duck)) << "toy 0 chosen: the item switches at once";
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY), std::vector<int>{0});
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY_CHOOSE), std::vector<int>{0});
  EXPECT_EQ(ShownOwned(), std::vector<int>{0});
  EXPECT_EQ(ShownChosen(), std::vector<int>{0});
  EXPECT_EQ(Previewed(), 0);
  EXPECT_EQ(shop->txtAds->text, "Free");
  EXPECT_TRUE(UnlockButtonsShown());
  Close(shop);
  Open(shop);
  EXPECT_EQ(changes, 1) << "a later opening changes nothing";
}

// `buys` tells the test which of its two branches to check for this number of coins. `name` ends
// up in the test name and so must be unique and alphanumeric.
struct BuyCase {
  const char* name;
  int coins;
  bool buys;
};
class ToyBuyTest : public UIShopToyTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ToyBuyTest, CoinsBuyARandomLockedToyThatIsChosenAndShownOnTheItemsAtOnce) {
  gm->SetMoney(GetParam().coins);
  std::vector<PlaceableObject*> items;
  // One item for each toy, so the final loop can show both that the bought toy's item switched and
  // that the other toys' items did not.
  for (int id = 0; id < kModels; ++id) items.push_back(AddItem(id));
  Open(shop);
  changes = 0;  // the first opening chose toy 0
  const int soundsBefore = ButtonSounds();
  shop->btnBuy->Press();

  if (!GetParam().buys) {
    EXPECT_EQ(gm->Money(), GetParam().coins);
    EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY), std::vector<int>{0});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ButtonSounds(), soundsBefore + 1) << "only the press's own sound";
    return;
  }
  EXPECT_EQ(gm->Money(), GetParam().coins - Utils::MONEY_TO_BUY_SHOP);
  const std::vector<int> owned = Stored(Utils::KEY_SHOP_TOY);
  ASSERT_EQ(owned.size(), 2u);
  // Purchases are appended, so index 1 holds the random toy just bought.
  const int toy = owned[1];
  EXPECT_GT(toy, 0);
  // Compared without sorting: a new toy also goes to the end of the chosen list, and toy 0 stays
  // chosen beside it.
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY_CHOOSE), (std::vector<int>{0, toy}));
  EXPECT_EQ(ShownOwned(), Sorted({0, toy}));
  EXPECT_EQ(ShownChosen(), Sorted({0, toy}));
  EXPECT_EQ(Previewed(), toy);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ButtonSounds(), soundsBefore + 2) << "the choice's sound and the press's";
  for (int id = 0; id < kModels; ++id)
    EXPECT_EQ(Special(items[static_cast<size_t>(id)]), id == 0 || id == toy) << "item of toy " << id;
}

// The price is 300: 299 is refused and stays 299, 300 leaves 0, and 1000 leaves 700.
INSTANTIATE_TEST_SUITE_P(Coins, ToyBuyTest,
                         ::testing::Values(BuyCase{"Short", 299, false}, BuyCase{"Exact", 300, true},
                                           BuyCase{"More", 1000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIShopToyTest, TappingAChosenToyUnchoosesItButStillPreviewsIt) {
  save.SaveIntList(Utils::KEY_SHOP_TOY, {0, 4});
  save.SaveIntList(Utils::KEY_SHOP_TOY_CHOOSE, {0, 4});
  PlaceableObject* item = AddItem(4);
  Open(shop);
  // With 0 and 4 both chosen, the opening previews toy 0; the tap below then moves the preview to
  // 4.
  EXPECT_EQ(Previewed(), 0);
  ASSERT_TRUE(Special(item));

  shop->btnChooseItems[4]->Press();
  EXPECT_EQ(ShownChosen(), std::vector<int>{0});
  EXPECT_EQ(Previewed(), 4);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY_CHOOSE), std::vector<int>{0});
  EXPECT_FALSE(Special(item));
  EXPECT_EQ(changes, 1);

  // Un-choosing every toy leaves an empty list: every item its normal model,
  // and the next opening previews nothing.
  shop->btnChooseItems[0]->Press();
  // The emptied list must stay stored. It differs from a missing one: the next opening leaves it
  // empty, whereas a first opening would choose toy 0.
  EXPECT_TRUE(save.Exists(Utils::KEY_SHOP_TOY_CHOOSE));
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY_CHOOSE), std::vector<int>{});
  Close(shop);
  Open(shop);
  EXPECT_EQ(Previewed(), -1);
  EXPECT_EQ(ShownChosen(), std::vector<int>{});
  EXPECT_EQ(ShownOwned(), (std::vector<int>{0, 4}));
}

TEST_F(UIShopToyTest, TappingALockedToyOrANumberOutsideTheShopDoesNothing) {
  Open(shop);
  changes = 0;
  const int sounds = ButtonSounds();
  shop->btnChooseItems[5]->Press();
  // Valid toys are 0 to 8, so these three numbers have no button and go straight to the method; 9
  // is the first one past the end.
  shop->ChooseItem(-1);
  shop->ChooseItem(9);
  shop->ChooseItem(42);
  EXPECT_EQ(ButtonSounds(), sounds);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(ShownChosen(), std::vector<int>{0});
  EXPECT_EQ(Previewed(), 0);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY_CHOOSE), std::vector<int>{0});
}

TEST_F(UIShopToyTest, TheNinthUnlockHidesBothButtonsNowAndOnLaterOpenings) {
  // Only toy 7 is locked, so the random pick can have just one result. It is appended after 8,
  // hence the sorting below.
  save.SaveIntList(Utils::KEY_SHOP_TOY, {0, 1, 2, 3, 4, 5, 6, 8});
  // 700 less 300 leaves 400, still enough for another toy, so the later refusal must come from the
  // full list and not from the balance.
  gm->SetMoney(700);
  Open(shop);
  EXPECT_TRUE(UnlockButtonsShown());
  shop->btnBuy->Press();
  EXPECT_EQ(Sorted(Stored(Utils::KEY_SHOP_TOY)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(Shown(shop->btnBuy));
  EXPECT_FALSE(Shown(shop->btnWatchAds));

  // With nothing locked an unlock is refused before anything is charged.
  shop->BuyByMoney();
  // Called directly because the button is hidden by now.
  shop->WatchAds();
  EXPECT_EQ(gm->Money(), 400);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY).size(), 9u);

  // A panel the scene shows afresh with its buttons hides them at opening.
  UIShopToy* again = BuildToyShop();
  Open(again);
  EXPECT_FALSE(Shown(again->btnBuy));
  EXPECT_FALSE(Shown(again->btnWatchAds));
}

TEST_F(UIShopToyTest, AVideoUnlocksOneToyForItsRewardAndNoneWithoutOne) {
  Open(shop);
  changes = 0;
  // No video ready: the facade's notice, nothing unlocked.
  shop->btnWatchAds->Press();
  // Half a second of frames gives a wrong unlock time to show up before the list is checked.
  Seconds(0.5, 1.f / 60.f);
  EXPECT_EQ(services.toast.messages.back(), "Ads not ready yet!");
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY), std::vector<int>{0});

  VideoReady();
  shop->btnWatchAds->Press();
  // The count is 1 after two presses, so the press without a ready video did not ask the service
  // to show one.
  EXPECT_EQ(services.ads.Count("ShowRewardedAd"), 1);
  WatchToTheEnd();
  // A second reward report for the same request pays nothing more.
  services.ads.ReportRewardedReward();
  // Lets the delayed reward arrive; a second payment would also fall in this time and make the
  // owned list three long.
  Seconds(0.5, 1.f / 60.f);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY).size(), 2u);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_TOY_CHOOSE).size(), 2u);
  EXPECT_EQ(save.LoadInt(Utils::KEY_SHOP_TOY_WATCH_ADS), 0);
  EXPECT_TRUE(save.Exists(Utils::KEY_SHOP_TOY_WATCH_ADS));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(gm->Money(), 0);
}

TEST_F(UIShopToyTest, OpeningShowsWhatTheGroceryShopUnlockedSinceTheLastOne) {
  Open(shop);
  Close(shop);
  // Stands in for an unlock made elsewhere while this panel is closed. Only the owned list is
  // written, so toy 2 must appear unlocked but without a border.
  save.SaveIntList(Utils::KEY_SHOP_TOY, {0, 2});
  Open(shop);
  EXPECT_EQ(ShownOwned(), (std::vector<int>{0, 2}));
  EXPECT_EQ(ShownChosen(), std::vector<int>{0}) << "got, not chosen";
}

// The first two lists are stored as they are, and the `read` lists are what the grid must then
// show, in ascending order.
struct DamagedCase {
  const char* name;
  std::vector<int> owned;
  std::vector<int> chosen;
  std::vector<int> readOwned;
  std::vector<int> readChosen;
};
class DamagedToyListsTest : public UIShopToyTest, public ::testing::WithParamInterface<DamagedCase> {};

// A hand-edited or damaged save: lists read as sets of toys 0 to 8, toy 0
// always owned, only owned toys chosen; every unlock gives a toy not yet
// owned until all nine are, and the lists are written back in array form.
TEST_P(DamagedToyListsTest, ReadAsSetsOfValidToysAndUnlockOnlyLockedOnes) {
  const DamagedCase& c = GetParam();
  save.SaveIntList(Utils::KEY_SHOP_TOY, c.owned);
  save.SaveIntList(Utils::KEY_SHOP_TOY_CHOOSE, c.chosen);
  gm->SetMoney(100000);
  Open(shop);
  EXPECT_EQ(ShownOwned(), c.readOwned);
  EXPECT_EQ(ShownChosen(), c.readChosen);

  // For Duplicates the owned list reads as {0, 3}, so 7 toys are locked, the purchases cost 2100,
  // and 97900 coins remain.
  const int locked = kModels - static_cast<int>(c.readOwned.size());
  // Exactly as many purchases as locked toys: if one of them gave an owned toy again, the list
  // below would lack a toy or hold one twice.
  for (int i = 0; i < locked; ++i) shop->BuyByMoney();
  EXPECT_EQ(Sorted(Stored(Utils::KEY_SHOP_TOY)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(gm->Money(), 100000 - locked * Utils::MONEY_TO_BUY_SHOP);
  shop->BuyByMoney();
  EXPECT_EQ(gm->Money(), 100000 - locked * Utils::MONEY_TO_BUY_SHOP) << "nothing left to buy";
  const std::vector<int> chosen = Stored(Utils::KEY_SHOP_TOY_CHOOSE);
  // For Duplicates this is 1 + 7 = 8: each purchase adds its toy to the chosen ones, while toy 0,
  // owned but not chosen, stays out.
  EXPECT_EQ(chosen.size(), c.readChosen.size() + static_cast<size_t>(locked)) << "every unlock chosen once";
}

// In Empty, toy 0 becomes owned but is not chosen, as the stored choice is an empty list. Negative
// and ChosenButLocked also choose toys 7 and 6, valid numbers that are dropped because they are
// not owned.
INSTANTIATE_TEST_SUITE_P(Lists, DamagedToyListsTest,
                         ::testing::Values(DamagedCase{"Empty", {}, {}, {0}, {}},
                                           DamagedCase{"Duplicates", {0, 3, 3, 0, 3}, {3, 3}, {0, 3}, {3}},
                                           DamagedCase{"OutOfRange", {42, 5, 9}, {42, 5}, {0, 5}, {5}},
                                           DamagedCase{"Negative", {-1, 0, 2}, {-1, 2, 7}, {0, 2}, {2}},
                                           DamagedCase{"ChosenButLocked", {0}, {0, 6}, {0}, {0}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
