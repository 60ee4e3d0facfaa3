/*
 * Gives one fridge model the slot positions of another and the visibility flags passed with it,
 * matching by index. With 6 slots here, 5 in the other model and 4 flags, only the first 4 can
 * change, and a slot missing on either side is skipped.
 */
#include "game/flow/shelf_position.h"

#include <algorithm>

namespace game {

void ShelfPosition::Reflect(engine::TypeBuilder<ShelfPosition>& t) {
  t.Field("tfShelf", &ShelfPosition::tfShelf);
}

void ShelfPosition::UpdateTFShelf(const ShelfPosition& shelfPosition, const std::vector<bool>& active) {
  const size_t n = std::min({tfShelf.size(), shelfPosition.tfShelf.size(), active.size()});
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject* slot = tfShelf[i].get();
    engine::GameObject* from = shelfPosition.tfShelf[i].get();
    if (!slot || !from) continue;
    slot->transform().setPosition(from->transform().position());
    slot->SetActive(active[i]);
  }
}

}  // namespace game
