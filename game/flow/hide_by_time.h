// Switches its object off a fixed time after each time it is shown.
#pragma once

#include "engine/scene/world.h"

namespace game {

class HideByTime : public engine::Component {
 public:
  // Seconds of game time the object stays visible.
  float _timeHide = 0.f;

  static void Reflect(engine::TypeBuilder<HideByTime>& t);

  void HideObject();

 protected:
  void OnEnable() override;
};

}  // namespace game
