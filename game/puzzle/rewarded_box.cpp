/*
 * Sets the opening flag on whichever animators are assigned, then switches its own object off
 * through a delayed call.
 */
#include "game/puzzle/rewarded_box.h"

namespace game {

void RewardedBox::Reflect(engine::TypeBuilder<RewardedBox>& t) {
  t.Field("_chain1Animator", &RewardedBox::_chain1Animator)
      .Field("_chain2Animator", &RewardedBox::_chain2Animator)
      .Field("_lockAnimator", &RewardedBox::_lockAnimator)
      .Method("DelayHide", &RewardedBox::DelayHide);
}

void RewardedBox::Open() {
  for (auto* animator : {_chain1Animator.get(), _chain2Animator.get(), _lockAnimator.get()})
    if (animator) animator->SetBool("Open", true);
  // Looked up by the name registered in Reflect, so both strings must match.
  Invoke("DelayHide", 2.5f);
}

void RewardedBox::DelayHide() {
  gameObject().SetActive(false);
}

}  // namespace game
