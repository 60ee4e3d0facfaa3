// Shows the fridge model chosen in the fridge shop (or, for one level, the
// model just claimed from the offer) on a normal level, laid out like the
// level designer's default model so the baskets keep their places. Bonus and
// special levels keep the model their template shows.
#pragma once

#include <vector>

#include "engine/scene/world.h"
#include "game/flow/shelf_position.h"

namespace game {

class ShelfManager : public engine::Component {
 public:
  // The fridge models, indexed like the fridge shop's models (0 to 8).
  std::vector<engine::Ref<engine::GameObject>> shelfs;
  // The model active when the level started, and which of its slots were.
  engine::Ref<ShelfPosition> defaultShelf;
  std::vector<bool> actives;
  int indexDf = 0;

  static void Reflect(engine::TypeBuilder<ShelfManager>& t);

  // Shows model `index` with the default layout; nothing on bonus and special
  // levels or for an index outside `shelfs`.
  void ActiveShelf(int index);

 protected:
  void OnEnable() override;
  // Records the default model, then shows the chosen or claimed one.
  void Start() override;
  void OnDisable() override;

 private:
  engine::ConnectionList whileEnabled_;  // cleared when disabled
};

}  // namespace game
