/*
 * Looks the shop up afresh on each call and keeps no pointer.
 */
#include "game/shops/shops_links.h"

#include "game/screens/ui_manager.h"

namespace game::links {

UIGloceryShop* GloceryShop() {
  const UIManager* ui = UIManager::instance();
  return ui ? ui->UIGloceryShop() : nullptr;
}

}  // namespace game::links
