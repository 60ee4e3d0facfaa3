// The game's haptic feedback through the browser's vibration call: a short
// pulse where navigator.vibrate exists (phones' browsers), nothing elsewhere.
#pragma once

#include "game/platform/haptics.h"

namespace backends::web {

class WebHaptics : public game::Haptics {
 public:
  static constexpr int kMediumMilliseconds = 40;

  // Whether this browser has a vibration call.
  static bool Available();

  void MediumImpact() override;
  // Pulses that the browser accepted (it refuses before the first tap).
  int pulses() const { return pulses_; }
  // Pulses asked for, accepted or not.
  int requests() const { return requests_; }

 private:
  int pulses_ = 0;
  int requests_ = 0;
};

}  // namespace backends::web
