// The fridge shop: the first opening, exactly one model in use, buying by
// coins and by video, the frame following the model in use, the shelf unit
// swapping its model at once, and damaged stored values.
#include "game/shops/ui_shop_fridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/utils.h"
#include "game/flow/shelf_manager.h"
#include "game/flow/shelf_position.h"
#include "tests/game/shops/shops_fixture.h"

namespace game::testing {
namespace {

// Drives a fridge shop panel by presses and direct calls, then compares three views of the result:
// the stored values, the widgets, and the numbers raised through onSelectFridge. The shop is built
// before the constructor body runs, and the listener collects events in order in `selected`.
// Values a test saves must be stored before Open, because opening is when the panel picks them up.
// The damaged-store cases reuse the same helpers with raw stored values and the reading expected
// from them.
class UIShopFridgeTest : public ShopsFixture {
 protected:
  UIShopFridgeTest() {
    Listen(UIShopFridge::onSelectFridge, [this](int m) { selected.push_back(m); });
  }

  // Lists owned models in ascending order, so results compare directly with a sorted literal. Each
  // model must show either its picture or its lock; both or neither fails the check, and the loop
  // still goes on.
  std::vector<int> ShownOwned() const {
    std::vector<int> out;
    for (int i = 0; i < kModels; ++i) {
      const bool icon = Shown(shop->icons[static_cast<size_t>(i)]);
      EXPECT_NE(icon, Shown(shop->locks[static_cast<size_t>(i)])) << "model " << i;
      if (icon) out.push_back(i);
    }
    return out;
  }
  // Returns -1 when no preview is shown; with several shown the highest index wins.
  int Previewed() const {
    int shown = -1;
    for (int i = 0; i < kModels; ++i)
      if (Shown(shop->shelf->shelfs[static_cast<size_t>(i)])) shown = i;
    return shown;
  }
  // The button the frame sits on, or -1.
  int Framed() const {
    // There is one frame for all nine buttons, so its place tells the model. The comparison is
    // exact, which works only while the shop gives the frame the button's own local position.
    for (int i = 0; i < kModels; ++i)
      if (shop->borders->transform().localPosition() ==
          shop->btnChooseItems[static_cast<size_t>(i)]->transform().localPosition())
        return i;
    return -1;
  }
  int InUse() const { return save.LoadInt(Utils::KEY_SHOP_FRIDGE_CHOOSE); }

  // A normal level's shelf unit: nine models of two slots each, model 0 the
  // designer's default with its second slot switched off.
  ShelfManager* AddShelfUnit() {
    engine::GameObject* unit = world.CreateObjectForBuild("ShelfUnit");
    auto* manager = unit->AddComponent<ShelfManager>();
    for (int m = 0; m < kModels; ++m) {
      engine::GameObject* model = Child(unit, "Model" + std::to_string(m));
      auto* slots = model->AddComponent<ShelfPosition>();
      for (int j = 0; j < 2; ++j) {
        engine::GameObject* slot = Child(model, "Slot" + std::to_string(j));
        // Each model's slots start at their own x, for instance 40 and 41 for model 4 against 0
        // and 1 for model 0. A slot at 0 on another model therefore proves that the default layout
        // was carried over.
        slot->transform().setLocalPosition({static_cast<float>(m * 10 + j), 0.f, 0.f});
        slots->tfShelf.push_back(slot);
      }
      model->SetActive(m == 0);
      manager->shelfs.push_back(model);
    }
    // Gives the default layout a switched-off slot, so that the swap has an active state to carry
    // over as well as a position.
    manager->shelfs[0]->GetComponent<ShelfPosition>()->tfShelf[1]->SetActive(false);
    world.FinishBuild(*unit);
    Frame();
    return manager;
  }
  // Reads each model's own active flag and fails if a second one is on; -1 means that none is.
  static int ShelfShown(const ShelfManager* m) {
    int shown = -1;
    for (int i = 0; i < kModels; ++i)
      if (m->shelfs[static_cast<size_t>(i)]->activeSelf()) {
        EXPECT_EQ(shown, -1) << "two models";
        shown = i;
      }
    return shown;
  }

  UIShopFridge* shop = BuildFridgeShop();
  std::vector<int> selected;
};

TEST_F(UIShopFridgeTest, FirstOpeningOwnsAndUsesModelZeroAndWritesBoth) {
  ASSERT_FALSE(save.Exists(Utils::KEY_SHOP_FRIDGE_CHOOSE));
  Open(shop);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_FRIDGE), std::vector<int>{0});
  EXPECT_TRUE(save.Exists(Utils::KEY_SHOP_FRIDGE_CHOOSE));
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(ShownOwned(), std::vector<int>{0});
  EXPECT_EQ(Previewed(), 0);
  EXPECT_EQ(Framed(), 0);
  EXPECT_EQ(shop->txtAds->text, "Free");
  EXPECT_TRUE(Shown(shop->btnBuy) && Shown(shop->btnWatchAds));
}

TEST_F(UIShopFridgeTest, BuyingWithExactlyThePriceUsesTheNewModelAndTheShelfSwapsAtOnce) {
  ShelfManager* unit = AddShelfUnit();
  // One coin below the price: the press must charge nothing and raise no event.
  gm->SetMoney(Utils::MONEY_TO_BUY_SHOP - 1);
  Open(shop);
  shop->btnBuy->Press();
  EXPECT_EQ(gm->Money(), Utils::MONEY_TO_BUY_SHOP - 1);
  EXPECT_TRUE(selected.empty());

  gm->SetMoney(Utils::MONEY_TO_BUY_SHOP);
  shop->btnBuy->Press();
  EXPECT_EQ(gm->Money(), 0);
  const std::vector<int> owned = Stored(Utils::KEY_SHOP_FRIDGE);
  ASSERT_EQ(owned.size(), 2u);
  // A new model is appended to the stored list, so the one at index 1 is the purchase. Its number
  // is random, and the later checks are written against it; the size assertion above keeps this
  // index valid.
  const int model = owned[1];
  EXPECT_GT(model, 0);
  EXPECT_EQ(selected, std::vector<int>{model}) << "raised once, with its number";
  EXPECT_EQ(InUse(), model);
  EXPECT_EQ(Previewed(), model);
  EXPECT_EQ(Framed(), model);
  EXPECT_EQ(shop->itemChoosing, model);
  // The level's shelf shows the new model in the default model's layout.
  EXPECT_EQ(ShelfShown(unit), model);
  const auto& slots = unit->shelfs[static_cast<size_t>(model)]->GetComponent<ShelfPosition>()->tfShelf;
  // This slot was built at x = model * 10, so 0 can only be model 0's first slot position.
  EXPECT_EQ(slots[0]->transform().position().x, 0.f);
  EXPECT_FALSE(slots[1]->activeSelf());

  // Back to model 0 by a tap: one model in use at a time.
  shop->btnChooseItems[0]->Press();
  EXPECT_EQ(ShelfShown(unit), 0);
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(Framed(), 0);
  EXPECT_EQ(selected, (std::vector<int>{model, 0}));
}

TEST_F(UIShopFridgeTest, TappingTheModelInUseOrALockedOneDoesNothingAtAll) {
  save.SaveIntList(Utils::KEY_SHOP_FRIDGE, {0, 3});
  save.SaveInt(Utils::KEY_SHOP_FRIDGE_CHOOSE, 3);
  Open(shop);
  // Taken after the opening, so that only sounds caused by the taps below count.
  const int sounds = ButtonSounds();
  shop->btnChooseItems[3]->Press();  // in use
  shop->btnChooseItems[6]->Press();  // locked
  // Models run from 0 to 8, so no button exists for -1 or 9 and the method is called directly.
  shop->ChooseItem(-1);
  shop->ChooseItem(9);
  EXPECT_EQ(ButtonSounds(), sounds);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(InUse(), 3);
  EXPECT_EQ(Framed(), 3);
  EXPECT_EQ(Previewed(), 3);
}

TEST_F(UIShopFridgeTest, AllNineOwnedHideBothButtonsAtOnceAndOnLaterOpenings) {
  // Only model 4 is missing, which makes the random unlock predictable.
  save.SaveIntList(Utils::KEY_SHOP_FRIDGE, {0, 1, 2, 3, 5, 6, 7, 8});
  // Buying costs 300, so 650 leaves 350. That would pay for another model, so the refusal below
  // comes from having nothing locked and not from a lack of coins.
  gm->SetMoney(650);
  Open(shop);
  shop->btnBuy->Press();
  EXPECT_EQ(selected, std::vector<int>{4});
  EXPECT_FALSE(Shown(shop->btnBuy));
  EXPECT_FALSE(Shown(shop->btnWatchAds));
  // The buttons are hidden by now, so both ways of unlocking are called directly.
  shop->BuyByMoney();
  shop->WatchAds();
  EXPECT_EQ(gm->Money(), 350) << "nothing left to buy, nothing charged";
  EXPECT_EQ(selected.size(), 1u);

  // A second panel over the same store shows that the hidden buttons follow from the stored list
  // and not from the first panel's state.
  UIShopFridge* again = BuildFridgeShop();
  Open(again);
  EXPECT_FALSE(Shown(again->btnBuy));
  EXPECT_FALSE(Shown(again->btnWatchAds));
}

TEST_F(UIShopFridgeTest, AVideoUnlocksOneModelForItsReward) {
  Open(shop);
  VideoReady();
  shop->btnWatchAds->Press();
  WatchToTheEnd();
  // An extra reward report for the same request; the owned list must still grow by only one model.
  services.ads.ReportRewardedReward();
  // Thirty frames of a sixtieth of a second, time enough for a delayed reward, or a wrongly
  // repeated one, to arrive before the checks.
  Seconds(0.5, 1.f / 60.f);
  EXPECT_EQ(Stored(Utils::KEY_SHOP_FRIDGE).size(), 2u);
  EXPECT_EQ(selected.size(), 1u);
  EXPECT_EQ(InUse(), Stored(Utils::KEY_SHOP_FRIDGE)[1]);
  EXPECT_TRUE(save.Exists(Utils::KEY_SHOP_FRIDGE_WATCH_ADS));
  EXPECT_EQ(save.LoadInt(Utils::KEY_SHOP_FRIDGE_WATCH_ADS), 0);
}

TEST_F(UIShopFridgeTest, AModelGrantedElsewhereShowsOwnedButIsNotPutInUse) {
  Open(shop);
  Close(shop);
  // Written while the panel is closed, so the next opening has to read the list again to show
  // model 7.
  save.SaveIntList(Utils::KEY_SHOP_FRIDGE, {0, 7});  // the level-complete badge
  Open(shop);
  EXPECT_EQ(ShownOwned(), (std::vector<int>{0, 7}));
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(Framed(), 0);
}

// `owned` and `inUse` go into the store as they are; the `read` fields are what must come out.
// `readOwned` has to be ascending to match ShownOwned, and `name` becomes part of the test name,
// so it must be unique and alphanumeric.
struct DamagedCase {
  const char* name;
  std::vector<int> owned;
  int inUse;
  std::vector<int> readOwned;
  int readInUse;
};
class DamagedFridgeStoreTest : public UIShopFridgeTest, public ::testing::WithParamInterface<DamagedCase> {};

// The owned list reads as a set of models 0 to 8 with model 0 in it; a model
// in use that no model has reads as model 0, in the shop and for the shelf.
TEST_P(DamagedFridgeStoreTest, ReadsSafelyAndUnlocksOnlyLockedModels) {
  const DamagedCase& c = GetParam();
  save.SaveIntList(Utils::KEY_SHOP_FRIDGE, c.owned);
  save.SaveInt(Utils::KEY_SHOP_FRIDGE_CHOOSE, c.inUse);
  // Asked before the shop opens, so the fallback to model 0 cannot depend on the panel having
  // corrected the store first.
  EXPECT_EQ(gm->GetFridgeUsing(), c.readInUse);
  Open(shop);
  EXPECT_EQ(ShownOwned(), c.readOwned);
  EXPECT_EQ(shop->itemChoosing, c.readInUse);
  EXPECT_EQ(Framed(), c.readInUse);

  gm->SetMoney(100000);
  const int locked = kModels - static_cast<int>(c.readOwned.size());
  // Makes one call more than there are locked models. With {0, 2} owned, 7 are locked: 8 calls, 7
  // purchases, 2100 coins spent and 97900 left, the last call being refused without a charge.
  for (int i = 0; i <= locked; ++i) shop->BuyByMoney();
  std::vector<int> owned = Stored(Utils::KEY_SHOP_FRIDGE);
  // Models are unlocked in random order, so the stored list is sorted before comparing.
  std::sort(owned.begin(), owned.end());
  EXPECT_EQ(owned, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(gm->Money(), 100000 - locked * Utils::MONEY_TO_BUY_SHOP);
  EXPECT_EQ(static_cast<int>(selected.size()), locked);
}

// In OutOfRange, 42 is dropped, 4 stays and 0 is added, which gives {0, 4}; the model in use, 42,
// reads as 0.
INSTANTIATE_TEST_SUITE_P(Store, DamagedFridgeStoreTest,
                         ::testing::Values(DamagedCase{"Empty", {}, 0, {0}, 0},
                                           DamagedCase{"Duplicates", {0, 2, 2, 2}, 2, {0, 2}, 2},
                                           DamagedCase{"OutOfRange", {42, 4}, 42, {0, 4}, 0},
                                           DamagedCase{"Negative", {-1, 1}, -1, {0, 1}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
