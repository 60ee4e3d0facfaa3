#include "game/flow/hide_by_time.h"

namespace game {

void HideByTime::Reflect(engine::TypeBuilder<HideByTime>& t) {
  t.Field("_timeHide", &HideByTime::_timeHide).Method("HideObject", &HideByTime::HideObject);
}

void HideByTime::OnEnable() {
  // A delayed call by name, so that showing the object again restarts the wait.
  Invoke("HideObject", _timeHide);
}

void HideByTime::HideObject() {
  gameObject().SetActive(false);
}

}  // namespace game
