// The level-complete screen's pointer: swings between local x -300 and +300,
// one second each way, and reports every multiplier zone it enters.
#pragma once

#include "engine/scene/world.h"

namespace game {

class UIComplete;

class PointBonus : public engine::Component {
 public:
  engine::Ref<UIComplete> uiComplte;

  static constexpr float SWING_X = 300.f;
  static constexpr float SWING_SECONDS = 1.f;

  static void Reflect(engine::TypeBuilder<PointBonus>& t);

  void MoveLeft();
  void MoveRight();

 protected:
  // Each showing starts the swing with the move to the left.
  void OnEnable() override;
  // Hidden, the pointer stands still.
  void OnDisable() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  // Reports the zone the pointer stands in now, if any.
  void ReportZoneUnder();
};

}  // namespace game
