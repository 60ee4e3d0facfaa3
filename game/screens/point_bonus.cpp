#include "game/screens/point_bonus.h"

#include "engine/tween/tween.h"
#include "engine/ui/collider_2d.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/level_bonus_collider.h"
#include "game/screens/ui_complete.h"

namespace game {

void PointBonus::Reflect(engine::TypeBuilder<PointBonus>& t) {
  t.Field("uiComplte", &PointBonus::uiComplte);
}

void PointBonus::OnEnable() {
  ReportZoneUnder();
  MoveLeft();
}

void PointBonus::ReportZoneUnder() {
  // The figure on the button is the zone under the pointer from the first
  // frame of a showing, before the first contact is reported (the scene's
  // text would otherwise stand for a bonus nobody set).
  UIComplete* ui = uiComplte.get();
  const auto* self = gameObject().GetComponent<engine::RectTransform>();
  const engine::Transform* row = transform().parent();
  if (!ui || !self || !row) return;
  const float x = self->GetWorldRect().center().x;
  for (int i = 0; i < row->childCount(); ++i) {
    const engine::GameObject& o = row->GetChild(i)->gameObject();
    const auto* zone = o.GetComponent<LevelBonusCollider>();
    const auto* rect = o.GetComponent<engine::RectTransform>();
    if (!zone || !rect || !o.activeInHierarchy()) continue;
    const engine::Rect r = rect->GetWorldRect();
    if (x >= r.xMin() && x < r.xMax()) {
      ui->SetBonus(zone->bonus);
      return;
    }
  }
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
