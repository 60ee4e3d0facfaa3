// One multiplier zone under the level-complete screen's swinging pointer.
#pragma once

#include "engine/scene/world.h"

namespace game {

class LevelBonusCollider : public engine::Component {
 public:
  static constexpr int kMaxBonus = 100;

  // Multiplier of the level reward that the rewarded collect pays here.
  int bonus = 1;

  static void Reflect(engine::TypeBuilder<LevelBonusCollider>& t) {
    t.Field("bonus", &LevelBonusCollider::bonus, engine::IntRange{1, kMaxBonus});
  }
};

}  // namespace game
