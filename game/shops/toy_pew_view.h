// The toy shop's preview: one model per toy number, one of them shown.
#pragma once

#include <vector>

#include "engine/scene/world.h"

namespace game {

class ToyPewView : public engine::Component {
 public:
  // Indexed by toy number; set in the scene.
  std::vector<engine::Ref<engine::GameObject>> toys;

  static void Reflect(engine::TypeBuilder<ToyPewView>& t);

  // Shows toys[index] alone; an index outside the list shows none.
  void ActiveToy(int index);
};

}  // namespace game
