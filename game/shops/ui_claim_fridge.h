// The claim-a-fridge offer. For now only the claimed model that the shelf
// unit shows for the next level; the offer popup is built on top of this
// class.
#pragma once

#include "engine/scene/world.h"

namespace game {

class UIClaimFridge : public engine::Component {
 public:
  // Index of a model claimed for the next level, or -1 when none.
  static inline int indexFridgeUsingTemp = -1;
};

}  // namespace game
