#include "game/flow/auto_rotate.h"

namespace game {

void AutoRotate::Reflect(engine::TypeBuilder<AutoRotate>& t) {
  t.Field("speed", &AutoRotate::speed);
}

void AutoRotate::FixedUpdate() {
  // Right-multiplying turns about the object's own axes.
  engine::Transform& t = transform();
  t.setLocalRotation(t.localRotation() * engine::EulerToQuat(speed));
}

}  // namespace game
