/*
 * Links one grocery entry's buttons to the shop, which is looked up at each use instead of being
 * kept. Init chooses the button from the balance at that moment; the coin path then calls
 * UnlockItem with a price, while the video path goes through GetItem, which passes none. The entry
 * itself changes neither the owned toys nor the balance: both are left to the shop.
 */
#include "game/shops/ui_glocery_item.h"

#include "engine/log/log.h"
#include "game/flow/game_manager.h"
#include "game/services/ads_manager.h"
#include "game/shops/shop_support.h"
#include "game/shops/shops_links.h"
#include "game/shops/ui_glocery_shop.h"

namespace game {

namespace {

UIGloceryShop* Shop() {
  return links::GloceryShop();
}

// Without a game manager the balance reads as 0, so Init offers the video button.
int Balance() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->Money() : 0;
}

}  // namespace

void UIGloceryItem::Reflect(engine::TypeBuilder<UIGloceryItem>& t) {
  t.Field("_avatar", &UIGloceryItem::_avatar)
      .Field("_btnClaim", &UIGloceryItem::_btnClaim)
      .Field("_btnBuy", &UIGloceryItem::_btnBuy)
      .Method("Buy_OnClick", &UIGloceryItem::Buy_OnClick)
      .Method("Claim_OnClick", &UIGloceryItem::Claim_OnClick)
      .Method("GetItem", &UIGloceryItem::GetItem);
}

void UIGloceryItem::Init(int id, std::shared_ptr<const engine::Sprite> icon) {
  _id = id;
  if (engine::Image* avatar = _avatar.get()) {
    avatar->sprite = std::move(icon);
    avatar->SetNativeSize();
  }
  // Exactly one button is meant to show: 500 coins give the coin button, 499 the video button.
  const bool coins = Balance() >= MONEY_TO_BUY_GLOCERY;
  shops::SetShown(_btnBuy.get(), coins);
  shops::SetShown(_btnClaim.get(), !coins);
}

void UIGloceryItem::Buy_OnClick() {
  // The balance may have dropped since the shop opened: then only the sound.
  if (UIGloceryShop* shop = Shop(); shop && Balance() >= MONEY_TO_BUY_GLOCERY)
    shop->UnlockItem(_id, MONEY_TO_BUY_GLOCERY);
  shops::PlayButtonSound();
}

void UIGloceryItem::Claim_OnClick() {
  UIGloceryShop* shop = Shop();
  AdsManager* ads = AdsManager::instance();
  if (!ads) {
    engine::log::Error("UIGloceryItem: no AdsManager for claim_glocery_shop");
  } else if (shop) {
    // Only a reward for the shop's current opening gets the toy.
    const uint64_t ticket = shop->OpeningTicket();
    ads->ShowRewardVideo(
        [self = engine::Ref<UIGloceryItem>(this), ticket] {
          // Shop and entry are both checked again, since either may be gone by the time the video
          // ends. The ticket taken at the click then rules out a shop that has closed or been
          // opened anew.
          UIGloceryShop* s = Shop();
          if (self && s && s->IsOpen(ticket)) self->GetItem();
        },
        "claim_glocery_shop");
  }
  shops::PlayButtonSound();
}

void UIGloceryItem::GetItem() {
  // Leaves the price at its default of 0, so no coins are taken.
  if (UIGloceryShop* shop = Shop()) shop->UnlockItem(_id);
}

}  // namespace game
