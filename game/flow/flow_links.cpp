/*
 * Thin pass-throughs: the shelf unit can follow the fridge shop's choice and read or reset the
 * claimed model without including either shop's header.
 */
#include "game/flow/flow_links.h"

#include "game/flow/shelf_manager.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_shop_fridge.h"

namespace game::links {

engine::Connection ConnectSelectFridge(ShelfManager* shelves) {
  return UIShopFridge::onSelectFridge.Connect(shelves, &ShelfManager::ActiveShelf);
}

int ClaimedFridge() {
  return UIClaimFridge::indexFridgeUsingTemp;
}

void ClearClaimedFridge() {
  UIClaimFridge::indexFridgeUsingTemp = -1;
}

}  // namespace game::links
