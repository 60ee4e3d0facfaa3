#include "game/shops/ui_shop_fridge.h"

#include "engine/storage/save_store.h"
#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/services/ads_controller.h"
#include "game/shops/model_lists.h"
#include "game/shops/shelf_pewview.h"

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
  // The buttons may outlive the panel, so they hold it weakly.
  engine::Ref<UIShopFridge> self = this;
  if (engine::Button* b = btnWatchAds.get()) {
    b->onClick.AddListener([self] {
      AdsController::ShowRewardVideo(
          [self] {
            if (UIShopFridge* s = self.get()) {
              s->WatchAds();
              shops::PlayButtonSound();
            }
          },
          "shop_fridge");
    });
  }
  if (engine::Button* b = btnBuy.get()) {
    b->onClick.AddListener([self] {
      if (UIShopFridge* s = self.get()) s->BuyByMoney();
      shops::PlayButtonSound();
    });
  }
  if (engine::Button* b = btnClose.get()) {
    b->onClick.AddListener([self] {
      if (UIShopFridge* s = self.get()) s->Close();
      shops::PlayButtonSound();
    });
  }
  for (size_t i = 0; i < btnChooseItems.size(); ++i) {
    if (engine::Button* b = btnChooseItems[i].get()) {
      const int index = static_cast<int>(i);
      b->onClick.AddListener([self, index] {
        if (UIShopFridge* s = self.get()) s->ChooseItem(index);
      });
    }
  }
}

void UIShopFridge::OnEnable() {
  engine::SaveStore* store = shops::SaveOf(*this);
  listItemBought = shops::LoadOwned(store, Utils::KEY_SHOP_FRIDGE);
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
  if (!shops::IsModel(index) || !shops::Contains(listItemBought, index) || index == itemChoosing) return;
  if (ShelfPewview* preview = shelf.get()) preview->ActiveShelfs(index);
  onSelectFridge.Raise(index);
  shops::PlayButtonSound();
  itemChoosing = index;
  MoveBorder(index);
  if (engine::SaveStore* store = shops::SaveOf(*this)) store->SaveInt(Utils::KEY_SHOP_FRIDGE_CHOOSE, index);
}

void UIShopFridge::Unlock() {
  const std::vector<int> locked = shops::Locked(listItemBought);
  if (locked.empty()) return;
  const int id = locked[static_cast<size_t>(world().random().Range(0, static_cast<int>(locked.size())))];
  listItemBought.push_back(id);
  // The possession is stored first; putting it in use writes the choice.
  if (engine::SaveStore* store = shops::SaveOf(*this)) store->SaveIntList(Utils::KEY_SHOP_FRIDGE, listItemBought);
  ChooseItem(id);
  shops::SetShown(shops::Entry(icons, id), true);
  shops::SetShown(shops::Entry(locks, id), false);
}

void UIShopFridge::BuyByMoney() {
  GameManager* gm = GameManager::Instance();
  if (!gm || shops::Locked(listItemBought).empty() || gm->Money() < Utils::MONEY_TO_BUY_SHOP) return;
  Unlock();
  gm->MinusMoney(Utils::MONEY_TO_BUY_SHOP);
  CheckButtonBuy();
}

void UIShopFridge::WatchAds() {
  Unlock();
  CheckButtonBuy();
  if (engine::SaveStore* store = shops::SaveOf(*this)) store->SaveInt(Utils::KEY_SHOP_FRIDGE_WATCH_ADS, 0);
}

void UIShopFridge::CheckButtonBuy() {
  if (!shops::Locked(listItemBought).empty()) return;
  if (engine::Button* b = btnWatchAds.get()) b->gameObject().SetActive(false);
  if (engine::Button* b = btnBuy.get()) b->gameObject().SetActive(false);
}

void UIShopFridge::MoveBorder(int index) {
  engine::RectTransform* frame = borders.get();
  engine::Button* button = shops::Entry(btnChooseItems, index);
  if (!frame || !button) return;
  frame->transform().setLocalPosition(button->transform().localPosition());
}

void UIShopFridge::Close() {
  gameObject().SetActive(false);
}

}  // namespace game
