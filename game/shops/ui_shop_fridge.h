// The fridge shop. For now only its selection event, which the shelf unit
// follows; the shop screen itself is built on top of this class.
#pragma once

#include "engine/scene/event.h"
#include "engine/scene/world.h"

namespace game {

class UIShopFridge : public engine::Component {
 public:
  // Raised with the model index when the player chooses a fridge model.
  static inline engine::Event<int> onSelectFridge;
};

}  // namespace game
