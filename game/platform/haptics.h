// The device's haptic feedback, handed in by the backend at start-up.
#pragma once

namespace game {

class Haptics {
 public:
  virtual ~Haptics() = default;
  // One short, medium-strength pulse.
  virtual void MediumImpact() = 0;
};

}  // namespace game
