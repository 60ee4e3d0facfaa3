/*
 * Switches the preview through ShowOnly, which walks the whole shelfs list and skips null entries.
 */
#include "game/shops/shelf_pewview.h"

#include "game/shops/shop_support.h"

namespace game {

void ShelfPewview::Reflect(engine::TypeBuilder<ShelfPewview>& t) {
  t.Field("shelfs", &ShelfPewview::shelfs);
}

void ShelfPewview::ActiveShelfs(int index) {
  shops::ShowOnly(shelfs, index);
}

}  // namespace game
