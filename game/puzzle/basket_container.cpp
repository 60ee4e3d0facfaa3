/*
 * Gathers the baskets found under its own object once, at wake, and answers from that stored list
 * whether one of them holds an item; a basket added later is not in it.
 */
#include "game/puzzle/basket_container.h"

#include "engine/log/log.h"

namespace game {

void BasketContainer::Reflect(engine::TypeBuilder<BasketContainer>& t) {
  t.Method("DebugTest", &BasketContainer::DebugTest);
}

void BasketContainer::Awake() {
  I.Claim(*this);
  baskets_.clear();
  for (Basket* b : gameObject().GetComponentsInChildren<Basket>()) baskets_.emplace_back(b);
}

bool BasketContainer::HavePlaceableObject() const {
  for (const auto& b : baskets_)
    if (b && b->HavePlaceableObject()) return true;
  return false;
}

void BasketContainer::DebugTest() {
  engine::log::Info(HavePlaceableObject() ? "True" : "False");
}

}  // namespace game
