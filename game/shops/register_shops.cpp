#include "game/shops/register_shops.h"

#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_shop_fridge.h"

namespace game {

void ResetShopState() {
  UIClaimFridge::indexFridgeUsingTemp = -1;
  UIShopFridge::onSelectFridge.Clear();
}

}  // namespace game
