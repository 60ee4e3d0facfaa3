/*
 * Keeps two saved lists, the owned and the chosen toys, and draws the grid, the frames and the
 * preview from them. OnEnable loads both; later actions edit them in memory, write them back and
 * redraw just the toy concerned. Coins and the video both lead to UnlockToy, which stores the
 * newly owned toy and passes it to ChooseItem, where a choice is toggled, saved and announced.
 * Chosen toys stay a subset of the owned ones, so ownership has to be recorded before a choice.
 */
#include "game/shops/ui_shop_toy.h"

#include <algorithm>

#include "engine/storage/save_store.h"
#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/platform/platform.h"
#include "game/shops/shop_support.h"
#include "game/shops/toy_pew_view.h"
#include "game/shops/unlock_reveal.h"

namespace game {

void UIShopToy::Reflect(engine::TypeBuilder<UIShopToy>& t) {
  t.Field("btnWatchAds", &UIShopToy::btnWatchAds)
      .Field("btnBuy", &UIShopToy::btnBuy)
      .Field("btnChooseItems", &UIShopToy::btnChooseItems)
      .Field("btnClose", &UIShopToy::btnClose)
      .Field("txtAds", &UIShopToy::txtAds)
      .Field("icons", &UIShopToy::icons)
      .Field("locks", &UIShopToy::locks)
      .Field("borders", &UIShopToy::borders)
      .Field("toy", &UIShopToy::toy)
      .Method("UnlockToy", &UIShopToy::UnlockToy)
      .Method("BuyByMoney", &UIShopToy::BuyByMoney)
      .Method("WatchAds", &UIShopToy::WatchAds)
      .Method("CheckButtonBuy", &UIShopToy::CheckButtonBuy);
}

void UIShopToy::Start() {
  shops::WireShopButtons(*this, "shop_toy");
}

void UIShopToy::OnEnable() {
  engine::SaveStore* store = Platform::SaveOf(world());
  listItemBought = shops::LoadOwned(store, Utils::KEY_SHOP_TOY);
  if (store && store->Exists(Utils::KEY_SHOP_TOY_CHOOSE)) {
    // A chosen toy that is not owned (a damaged save) would be un-chosen by
    // its own unlock: only owned toys count as chosen.
    listItemChoosing.clear();
    for (int id : shops::ValidSet(store->LoadIntList(Utils::KEY_SHOP_TOY_CHOOSE)))
      if (shops::Contains(listItemBought, id)) listItemChoosing.push_back(id);
  } else {
    // Taken when the key is missing, not when the saved list is empty, so a player who un-chose
    // every toy does not get toy 0 back. A null store lands here too, on each opening.
    listItemChoosing = {0};
    if (store) store->SaveIntList(Utils::KEY_SHOP_TOY_CHOOSE, listItemChoosing);
    // Toy 0 is now chosen where none was: the items follow at once.
    GameManager::onSelectedSpecialModel.Raise();
  }

  // With nothing chosen the preview shows no toy.
  if (ToyPewView* preview = toy.get())
    preview->ActiveToy(listItemChoosing.empty() ? -1 : listItemChoosing.front());
  for (int i = 0; i < shops::kModelCount; ++i) {
    const bool owned = shops::Contains(listItemBought, i);
    shops::SetShown(shops::Entry(icons, i), owned);
    shops::SetShown(shops::Entry(locks, i), !owned);
    shops::SetShown(shops::Entry(borders, i), shops::Contains(listItemChoosing, i));
  }
  if (engine::Text* caption = txtAds.get()) caption->text = "Free";
  CheckButtonBuy();
}

void UIShopToy::ChooseItem(int index) {
  if (!shops::IsModel(index) || !shops::Contains(listItemBought, index)) return;
  if (ToyPewView* preview = toy.get()) preview->ActiveToy(index);
  shops::PlayButtonSound();
  const auto it = std::find(listItemChoosing.begin(), listItemChoosing.end(), index);
  // Decided before the list changes, as push_back and erase may both invalidate `it`. With {0, 3}
  // chosen, a tap on 3 leaves {0} and a tap on 5 gives {0, 3, 5}.
  const bool chosen = it == listItemChoosing.end();
  if (chosen) {
    listItemChoosing.push_back(index);
  } else {
    listItemChoosing.erase(it);
  }
  shops::SetShown(shops::Entry(borders, index), chosen);
  if (engine::SaveStore* store = Platform::SaveOf(world()))
    store->SaveIntList(Utils::KEY_SHOP_TOY_CHOOSE, listItemChoosing);
  // Raised after the save, so a listener that reads the store finds the new set.
  GameManager::onSelectedSpecialModel.Raise();
}

void UIShopToy::UnlockToy() {
  const int id = shops::PickOne(world(), shops::Locked(listItemBought));
  if (id < 0) return;
  // Must come before ChooseItem, which ignores a toy missing from this list. A toy that was locked
  // until now is not among the chosen ones, so the toggle there switches it on.
  listItemBought.push_back(id);
  // The possession is stored before anything else, the choice right after.
  if (engine::SaveStore* store = Platform::SaveOf(world()))
    store->SaveIntList(Utils::KEY_SHOP_TOY, listItemBought);
  ChooseItem(id);
  shops::SetShown(shops::Entry(borders, id), true);
  shops::SetShown(shops::Entry(icons, id), true);
  shops::SetShown(shops::Entry(locks, id), false);
  UnlockReveal::ShowIn(world(), shops::SpriteOf(shops::Entry(icons, id)), "Chosen: its items show it now");
}

void UIShopToy::BuyByMoney() {
  if (shops::BuyUnlock(listItemBought, [this] { UnlockToy(); })) CheckButtonBuy();
}

void UIShopToy::WatchAds() {
  UnlockToy();
  CheckButtonBuy();
  // Written even when no toy was left to unlock.
  if (engine::SaveStore* store = Platform::SaveOf(world())) store->SaveInt(Utils::KEY_SHOP_TOY_WATCH_ADS, 0);
}

void UIShopToy::CheckButtonBuy() {
  shops::HideUnlockButtonsWhenAllOwned(listItemBought, btnWatchAds.get(), btnBuy.get());
}

}  // namespace game
