// The fridge shop's preview: one model per fridge number, one of them shown.
#pragma once

#include <vector>

#include "engine/scene/world.h"

namespace game {

class ShelfPewview : public engine::Component {
 public:
  // Indexed by fridge model number; set in the scene.
  std::vector<engine::Ref<engine::GameObject>> shelfs;

  static void Reflect(engine::TypeBuilder<ShelfPewview>& t);

  // Shows shelfs[index] alone; an index outside the list shows none.
  void ActiveShelfs(int index);
};

}  // namespace game
