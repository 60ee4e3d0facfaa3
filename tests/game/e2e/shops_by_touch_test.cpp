// The shops on the shipped game scene, by touch only: the fridge shop from
// the lobby's furniture button swapping the shelf unit now and on the next
// normal level, the toy shop from the shop button switching the items'
// models, and the grocery shop after a collect selling a toy for coins; and
// every picture of the shops showing the model of its own number.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/core/utils.h"
#include "game/shops/shelf_pewview.h"
#include "game/shops/toy_pew_view.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_glocery_shop.h"
#include "game/shops/ui_shop_fridge.h"
#include "game/shops/ui_shop_toy.h"
#include "tests/game/e2e/touch_player.h"

namespace game::testing {
namespace {

class ShopsByTouchTest : public TouchPlayer {
 protected:
  void Start() {
    Load();
    BindManagers();
  }
  void Tap(const std::string& widget) {
    ASSERT_TRUE(Shown(widget)) << widget << " is not shown";
    Touch(Pixel(At(widget)));
  }
  // Plays the level from the lobby and collects its 100 coins.
  void PlayAndCollect() {
    Tap("Lobby/Start");
    PlayToCompletion();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FramesUntil([&] { return Shown("Complete/Card/Claim"); }, 7.f));
    Tap("Complete/Card/Claim");
  }
  // The model template pictured by the image on `o` (empty when none).
  static std::string Pictured(const engine::GameObject* o) {
    const engine::Image* image = o ? o->GetComponent<engine::Image>() : nullptr;
    return image && image->sprite ? image->sprite->model() : std::string();
  }
  // The locked cell's shade of its model's picture.
  static std::string PicturedUnderLock(const engine::GameObject* lock) {
    const engine::Transform* shade = lock ? lock->transform().Find("Shade") : nullptr;
    return shade ? Pictured(&shade->gameObject()) : std::string();
  }
  static std::string Pictured(const std::shared_ptr<const engine::Sprite>& sprite) {
    return sprite ? sprite->model() : std::string();
  }
  std::vector<PlaceableObject*> ItemsOfToy(int id) {
    std::vector<PlaceableObject*> out;
    for (PlaceableObject* item : world.FindObjectsOfType<PlaceableObject>())
      if (item->id == id) out.push_back(item);
    return out;
  }
};

TEST_F(ShopsByTouchTest, AFridgeModelBoughtInTheShopStandsOnTheShelfNowAndOnTheNextNormalLevel) {
  save.SaveInt(Utils::KEY_MONEY, Utils::MONEY_TO_BUY_SHOP);
  prefs.SetInt(UIClaimFridge::KEY_FIRST_CLAIM_VIP, 1);  // the offer can be declined
  Start();
  EXPECT_EQ(ShelfModelShown(), 0);
  Tap("Lobby/Furniture");
  ASSERT_TRUE(Shown("ShopFridge"));
  Tap("ShopFridge/Buy");
  EXPECT_EQ(gm->Money(), 0);
  const std::vector<int> owned = save.LoadIntList(Utils::KEY_SHOP_FRIDGE);
  ASSERT_EQ(owned.size(), 2u);
  const int bought = owned[1];
  EXPECT_EQ(save.LoadInt(Utils::KEY_SHOP_FRIDGE_CHOOSE), bought);
  EXPECT_EQ(ShelfModelShown(), bought) << "the shelf follows the shop at once";
  EXPECT_TRUE(Shown("ShopFridge/Preview/Model" + std::to_string(bought)));
  Tap("ShopFridge/Close");
  EXPECT_FALSE(Shown("ShopFridge"));

  PlayAndCollect();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([&] { return Shown("ClaimFridge/Card/NoThanks"); }, 3.2f));
  Tap("ClaimFridge/Card/NoThanks");
  Tap("GloceryShop/Card/Close");
  Frames(2);
  ASSERT_EQ(lm->levelType, Kind::Nomal);
  EXPECT_EQ(ShelfModelShown(), bought);
}

TEST_F(ShopsByTouchTest, ChoosingAToySwitchesTheItemsOfItsNumberAtOnce) {
  save.SaveIntList(Utils::KEY_SHOP_TOY, {0, 1});
  save.SaveIntList(Utils::KEY_SHOP_TOY_CHOOSE, {});
  Start();
  const std::vector<PlaceableObject*> ducks = ItemsOfToy(0), cars = ItemsOfToy(1);
  ASSERT_FALSE(ducks.empty());
  ASSERT_FALSE(cars.empty());
  for (PlaceableObject* item : cars) EXPECT_FALSE(item->specialModel->activeSelf());

  Tap("Lobby/Shop");
  ASSERT_TRUE(Shown("ShopToy"));
  EXPECT_FALSE(Shown("ShopToy/Grid/Border1"));
  Tap("ShopToy/Grid/Cell1");
  EXPECT_TRUE(Shown("ShopToy/Grid/Border1"));
  for (PlaceableObject* item : cars) {
    EXPECT_TRUE(item->specialModel->activeSelf());
    EXPECT_FALSE(item->normalModel->activeSelf());
  }
  for (PlaceableObject* item : ducks) EXPECT_FALSE(item->specialModel->activeSelf());
  // A locked toy does nothing; tapping the chosen one again un-chooses it.
  Tap("ShopToy/Grid/Cell5");
  EXPECT_EQ(save.LoadIntList(Utils::KEY_SHOP_TOY_CHOOSE), std::vector<int>{1});
  Tap("ShopToy/Grid/Cell1");
  for (PlaceableObject* item : cars) EXPECT_TRUE(item->normalModel->activeSelf());
  Tap("ShopToy/Close");
  EXPECT_TRUE(Shown("Lobby"));
}

TEST_F(ShopsByTouchTest, TheGroceryShopSellsAToyForCoinsAfterTheFreeOffer) {
  save.SaveInt(Utils::KEY_MONEY, 450);
  Start();
  PlayAndCollect();
  if (HasFatalFailure()) return;
  // The first offer is free: claimed, it leads to the grocery shop.
  ASSERT_TRUE(Shown("ClaimFridge"));
  EXPECT_FALSE(Shown("ClaimFridge/Card/Claim/Video"));
  Tap("ClaimFridge/Card/Claim");
  ASSERT_TRUE(Shown("GloceryShop"));
  // 550 coins: every entry sells for coins; the first offers toy 1.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Shown("GloceryShop/Card/Item" + std::to_string(i) + "/Buy"));
    EXPECT_FALSE(Shown("GloceryShop/Card/Item" + std::to_string(i) + "/Claim"));
  }
  Tap("GloceryShop/Card/Item0/Buy");
  EXPECT_EQ(gm->Money(), 50);
  EXPECT_EQ(save.LoadIntList(Utils::KEY_SHOP_TOY), (std::vector<int>{0, 1}));
  EXPECT_FALSE(Shown("GloceryShop"));
  EXPECT_TRUE(Shown("Lobby"));
  EXPECT_EQ(lm->level, 1) << "one level advance";

  // The toy shop shows the toy owned, not chosen.
  ASSERT_TRUE(FramesUntil([&] { return !Shown("Loading"); }, 1.f));
  Tap("Lobby/Shop");
  EXPECT_TRUE(Shown("ShopToy/Grid/Cell1/Icon"));
  EXPECT_FALSE(Shown("ShopToy/Grid/Cell1/Lock"));
  EXPECT_FALSE(Shown("ShopToy/Grid/Border1"));
}

// A cell, its locked shade, a preview or a popup picture of another number
// would sell one model under the face of another.
TEST_F(ShopsByTouchTest, EveryPictureIsOfTheModelOfItsNumber) {
  Start();
  const UIShopToy* toys = At("ShopToy").GetComponent<UIShopToy>();
  const UIShopFridge* fridges = At("ShopFridge").GetComponent<UIShopFridge>();
  const UIClaimFridge* offer = At("ClaimFridge").GetComponent<UIClaimFridge>();
  const UIGloceryShop* grocery = At("GloceryShop").GetComponent<UIGloceryShop>();
  ASSERT_TRUE(toys && toys->toy && fridges && fridges->shelf && offer && grocery);
  ASSERT_EQ(toys->icons.size(), 9u);
  ASSERT_EQ(fridges->icons.size(), 9u);
  ASSERT_EQ(toys->toy->toys.size(), 9u);
  ASSERT_EQ(fridges->shelf->shelfs.size(), 9u);
  ASSERT_EQ(offer->fridges.size(), 8u);
  ASSERT_EQ(grocery->_sprites.size(), 9u);
  for (int n = 0; n < 9; ++n) {
    SCOPED_TRACE("model " + std::to_string(n));
    const std::string toy = "templates/toy_" + std::to_string(n);
    const std::string unit = "templates/shelf_unit_" + std::to_string(n);
    const size_t i = static_cast<size_t>(n);
    EXPECT_EQ(Pictured(toys->icons[i].get()), toy);
    EXPECT_EQ(PicturedUnderLock(toys->locks[i].get()), toy);
    EXPECT_EQ(Pictured(toys->toy->toys[i].get()), toy);
    EXPECT_EQ(Pictured(grocery->_sprites[i]), toy);
    EXPECT_EQ(Pictured(fridges->icons[i].get()), unit);
    EXPECT_EQ(PicturedUnderLock(fridges->locks[i].get()), unit);
    EXPECT_EQ(Pictured(fridges->shelf->shelfs[i].get()), unit);
    if (n > 0) {
      EXPECT_EQ(Pictured(offer->fridges[i - 1]), unit);
    }
  }
}

}  // namespace
}  // namespace game::testing
