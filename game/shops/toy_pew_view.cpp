/*
 * Publishes the toys list for scene data and leaves the switching to ShowOnly.
 */
#include "game/shops/toy_pew_view.h"

#include "game/shops/shop_support.h"

namespace game {

void ToyPewView::Reflect(engine::TypeBuilder<ToyPewView>& t) {
  t.Field("toys", &ToyPewView::toys);
}

void ToyPewView::ActiveToy(int index) {
  shops::ShowOnly(toys, index);
}

}  // namespace game
