/*
 * Two linear moves start each other on completion, so the pointer swings for as long as it is
 * enabled, and each multiplier zone it enters on the way is passed on to the complete screen.
 */
#include "game/screens/point_bonus.h"

#include "engine/tween/tween.h"
#include "engine/ui/collider_2d.h"
#include "game/screens/level_bonus_collider.h"
#include "game/screens/ui_complete.h"

namespace game {

void PointBonus::Reflect(engine::TypeBuilder<PointBonus>& t) {
  t.Field("uiComplte", &PointBonus::uiComplte);
}

void PointBonus::OnEnable() {
  MoveLeft();
}

void PointBonus::OnDisable() {
  engine::tween::Kill(transform());
}

// Tweens of a destroyed object are dropped, so the completions never outlive
// the pointer.
void PointBonus::MoveLeft() {
  // The time is fixed, not the speed: from x 0 the first leg covers 300 units in the second, later
  // legs 600.
  engine::tween::LocalMoveX(transform(), -SWING_X, SWING_SECONDS)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this] { MoveRight(); });
}

void PointBonus::MoveRight() {
  engine::tween::LocalMoveX(transform(), SWING_X, SWING_SECONDS)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this] { MoveLeft(); });
}

void PointBonus::OnTriggerEnter2D(engine::Collider2D& other) {
  LevelBonusCollider* zone = other.gameObject().GetComponent<LevelBonusCollider>();
  // Other colliders are ignored, so the last zone's bonus stands.
  if (!zone) return;
  if (UIComplete* ui = uiComplte.get()) ui->SetBonus(zone->bonus);
}

}  // namespace game
