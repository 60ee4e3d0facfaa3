// One fridge model of the shelf unit: its slots, in the same order on every
// model, so that one model can take another's layout.
#pragma once

#include <vector>

#include "engine/scene/world.h"

namespace game {

class ShelfPosition : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> tfShelf;

  static void Reflect(engine::TypeBuilder<ShelfPosition>& t);

  // Puts slot i where slot i of `shelfPosition` stands and shows it exactly
  // when active[i]. Slots beyond either list are left alone.
  void UpdateTFShelf(const ShelfPosition& shelfPosition, const std::vector<bool>& active);
};

}  // namespace game
