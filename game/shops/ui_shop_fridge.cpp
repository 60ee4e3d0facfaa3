/*
 * Runs the fridge shop panel: each opening loads the owned models and the chosen one, and the
 * player can then switch between owned models or unlock a random locked one. Coins and video both
 * lead to Unlock, which extends listItemBought and passes the new model to ChooseItem, so it is in
 * use at once. listItemBought and itemChoosing are the working copies of the save, written back as
 * they change.
 */
#include "game/shops/ui_shop_fridge.h"

#include "engine/storage/save_store.h"
#include "game/core/utils.h"
#include "game/platform/platform.h"
#include "game/shops/shelf_pewview.h"
#include "game/shops/shop_support.h"
#include "game/shops/unlock_reveal.h"

namespace game {

void UIShopFridge::Reflect(engine::TypeBuilder<UIShopFridge>& t) {
  t.Field("btnWatchAds", &UIShopFridge::btnWatchAds)
      .Field("btnBuy", &UIShopFridge::btnBuy)
      .Field("btnChooseItems", &UIShopFridge::btnChooseItems)
      .Field("btnClose", &UIShopFridge::btnClose)
      .Field("txtAds", &UIShopFridge::txtAds)
      .Field("icons", &UIShopFridge::icons)
      .Field("locks", &UIShopFridge::locks)
      .Field("borders", &UIShopFridge::borders)
      .Field("shelf", &UIShopFridge::shelf)
      .Method("Unlock", &UIShopFridge::Unlock)
      .Method("BuyByMoney", &UIShopFridge::BuyByMoney)
      .Method("WatchAds", &UIShopFridge::WatchAds)
      .Method("CheckButtonBuy", &UIShopFridge::CheckButtonBuy);
}

void UIShopFridge::Start() {
  // Done in Start, not OnEnable: wiring on each opening would add the listeners again, and one
  // click would then unlock several models.
  shops::WireShopButtons(*this, "shop_fridge");
}

void UIShopFridge::OnEnable() {
  engine::SaveStore* store = Platform::SaveOf(world());
  listItemBought = shops::LoadOwned(store, Utils::KEY_SHOP_FRIDGE);
  // An absent choice is written as 0 at once, while an invalid one is corrected only in memory
  // until the next choice is saved.
  if (store && store->Exists(Utils::KEY_SHOP_FRIDGE_CHOOSE)) {
    itemChoosing = store->LoadInt(Utils::KEY_SHOP_FRIDGE_CHOOSE);
    // A number no model has (a damaged save) reads as the first model.
    if (!shops::IsModel(itemChoosing)) itemChoosing = 0;
  } else {
    itemChoosing = 0;
    if (store) store->SaveInt(Utils::KEY_SHOP_FRIDGE_CHOOSE, 0);
  }

  if (ShelfPewview* preview = shelf.get()) preview->ActiveShelfs(itemChoosing);
  for (int i = 0; i < shops::kModelCount; ++i) {
    const bool owned = shops::Contains(listItemBought, i);
    shops::SetShown(shops::Entry(icons, i), owned);
    shops::SetShown(shops::Entry(locks, i), !owned);
  }
  MoveBorder(itemChoosing);
  if (engine::Text* caption = txtAds.get()) caption->text = "Free";
  CheckButtonBuy();
}

void UIShopFridge::ChooseItem(int index) {
  // A model has to be in listItemBought to be chosen, which is why Unlock appends the number
  // before it calls this.
  if (!shops::IsModel(index) || !shops::Contains(listItemBought, index) || index == itemChoosing) return;
  if (ShelfPewview* preview = shelf.get()) preview->ActiveShelfs(index);
  // Raised before itemChoosing and the save change, so a listener has to use the number it is
  // given.
  onSelectFridge.Raise(index);
  shops::PlayButtonSound();
  itemChoosing = index;
  MoveBorder(index);
  if (engine::SaveStore* store = Platform::SaveOf(world())) store->SaveInt(Utils::KEY_SHOP_FRIDGE_CHOOSE, index);
}

void UIShopFridge::Unlock() {
  const int id = shops::PickOne(world(), shops::Locked(listItemBought));
  // With every model owned PickOne returns -1, and a video reward then unlocks nothing.
  if (id < 0) return;
  listItemBought.push_back(id);
  // The possession is stored first; putting it in use writes the choice.
  if (engine::SaveStore* store = Platform::SaveOf(world()))
    store->SaveIntList(Utils::KEY_SHOP_FRIDGE, listItemBought);
  ChooseItem(id);
  shops::SetShown(shops::Entry(icons, id), true);
  shops::SetShown(shops::Entry(locks, id), false);
  UnlockReveal::ShowIn(world(), shops::SpriteOf(shops::Entry(icons, id)), "In use: your shelf shows it now");
}

void UIShopFridge::BuyByMoney() {
  // Capturing `this` directly is enough, because BuyUnlock runs the callback before it returns.
  // The coins are taken after Unlock has stored the model.
  if (shops::BuyUnlock(listItemBought, [this] { Unlock(); })) CheckButtonBuy();
}

void UIShopFridge::WatchAds() {
  Unlock();
  CheckButtonBuy();
  if (engine::SaveStore* store = Platform::SaveOf(world())) store->SaveInt(Utils::KEY_SHOP_FRIDGE_WATCH_ADS, 0);
}

void UIShopFridge::CheckButtonBuy() {
  shops::HideUnlockButtonsWhenAllOwned(listItemBought, btnWatchAds.get(), btnBuy.get());
}

void UIShopFridge::MoveBorder(int index) {
  engine::RectTransform* frame = borders.get();
  engine::Button* button = shops::Entry(btnChooseItems, index);
  // With no frame or no button for this model the border stays where it was.
  if (!frame || !button) return;
  // A local position is copied, so the frame lines up only if it and the buttons share the same
  // parent space.
  frame->transform().setLocalPosition(button->transform().localPosition());
}

}  // namespace game
