// Haptics that only count pulses, for tests and headless runs. Header-only so
// that test programs which do not link the headless backends can use it.
#pragma once

#include "game/platform/haptics.h"

namespace backends::headless {

class RecordingHaptics : public game::Haptics {
 public:
  void MediumImpact() override { ++mediumImpacts_; }
  int mediumImpacts() const { return mediumImpacts_; }

 private:
  int mediumImpacts_ = 0;
};

}  // namespace backends::headless
