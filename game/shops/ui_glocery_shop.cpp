/*
 * Fills the entries from the locked toys at each opening and turns a purchase, a reward or a close
 * into one step to the next level. UnlockItem and Close_OnClick both leave through Finish, where
 * opening_ lets only the first exit pass. listItemBought is reloaded from the save on opening,
 * then extended and written back by UnlockItem.
 */
#include "game/shops/ui_glocery_shop.h"

#include "engine/storage/save_store.h"
#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/platform/platform.h"
#include "game/shops/shop_support.h"
#include "game/shops/ui_glocery_item.h"
#include "game/shops/unlock_reveal.h"

namespace game {

void UIGloceryShop::Reflect(engine::TypeBuilder<UIGloceryShop>& t) {
  t.Field("_uIGloceryItems", &UIGloceryShop::_uIGloceryItems)
      .Field("_sprites", &UIGloceryShop::_sprites)
      .Method("Close_OnClick", &UIGloceryShop::Close_OnClick);
}

bool UIGloceryShop::IsCanShow() {
  listItemBought = shops::LoadOwned(Platform::SaveOf(world()), Utils::KEY_SHOP_TOY);
  _lstItemNotUnlock = shops::Locked(listItemBought);
  return !_lstItemNotUnlock.empty();
}

void UIGloceryShop::OnEnable() {
  opening_.Begin();
  if (!IsCanShow()) {
    Finish();
    return;
  }
  // The three lowest locked toys, in order.
  for (size_t slot = 0; slot < _uIGloceryItems.size(); ++slot) {
    UIGloceryItem* entry = _uIGloceryItems[slot].get();
    if (!entry) continue;
    // With two toys locked, slots 0 and 1 are filled and slot 2 is hidden.
    const bool offered = slot < _lstItemNotUnlock.size();
    entry->gameObject().SetActive(offered);
    if (!offered) continue;
    const int toy = _lstItemNotUnlock[slot];
    entry->Init(toy,
                static_cast<size_t>(toy) < _sprites.size() ? _sprites[static_cast<size_t>(toy)] : nullptr);
  }
}

void UIGloceryShop::OnDisable() {
  opening_.Close();
}

void UIGloceryShop::UnlockItem(int id, int price) {
  // Tested before anything changes, so a second click or a repeated reward neither stores a toy
  // twice nor takes coins again.
  if (!opening_.isOpen() || !shops::IsModel(id) || shops::Contains(listItemBought, id)) return;
  listItemBought.push_back(id);
  if (engine::SaveStore* store = Platform::SaveOf(world()))
    store->SaveIntList(Utils::KEY_SHOP_TOY, listItemBought);
  // The balance is not compared with the price here; the caller has to do that first, as
  // Buy_OnClick does.
  if (GameManager* gm = GameManager::Instance(); gm && price > 0) gm->MinusMoney(price);
  UnlockReveal::ShowIn(
      world(), static_cast<size_t>(id) < _sprites.size() ? _sprites[static_cast<size_t>(id)] : nullptr,
      "Yours: choose it in the toy shop");
  Finish();
}

void UIGloceryShop::Close_OnClick() {
  Finish();
}

void UIGloceryShop::Finish() {
  // End is asked before SetActive(false), because deactivating runs OnDisable, which closes the
  // opening itself.
  if (!opening_.End()) return;
  gameObject().SetActive(false);
  if (LevelManager* lm = LevelManager::Instance()) lm->NextLevel();
}

}  // namespace game
