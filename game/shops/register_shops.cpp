/*
 * Adds the nine shop component classes to the global type registry, each under the string by which
 * content files name it.
 */
#include "game/shops/register_shops.h"

#include "engine/scene/type_info.h"
#include "game/shops/price_tag.h"
#include "game/shops/shelf_pewview.h"
#include "game/shops/toy_pew_view.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_glocery_item.h"
#include "game/shops/ui_glocery_shop.h"
#include "game/shops/ui_shop_fridge.h"
#include "game/shops/ui_shop_toy.h"
#include "game/shops/unlock_reveal.h"

namespace game {

void RegisterShopTypes() {
  auto& r = engine::TypeRegistry::Global();
  // These strings do not follow a class rename: content finds a type by its string, so the
  // spellings have to stay as they are.
  r.Register<UIShopToy>("UIShopToy");
  r.Register<ToyPewView>("ToyPewView");
  r.Register<UIShopFridge>("UIShopFridge");
  r.Register<ShelfPewview>("ShelfPewview");
  r.Register<UIClaimFridge>("UIClaimFridge");
  r.Register<UIGloceryShop>("UIGloceryShop");
  r.Register<UIGloceryItem>("UIGloceryItem");
  r.Register<PriceTag>("PriceTag");
  r.Register<UnlockReveal>("UnlockReveal");
}

}  // namespace game
