// The lock decoration of a basket: two chains and a padlock that open, then
// the decoration hides.
#pragma once

#include "engine/render/animator.h"
#include "engine/scene/game_object.h"

namespace game {

class RewardedBox : public engine::Component {
 public:
  engine::Ref<engine::Animator> _chain1Animator;
  engine::Ref<engine::Animator> _chain2Animator;
  engine::Ref<engine::Animator> _lockAnimator;

  static void Reflect(engine::TypeBuilder<RewardedBox>& t);

  void Open();
  void DelayHide();
};

}  // namespace game
