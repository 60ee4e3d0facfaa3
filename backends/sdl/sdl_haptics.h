// The game's haptic feedback through SDL's haptic API: a medium rumble pulse
// on the first haptic device, and nothing at all when there is none.
#pragma once

#include <SDL.h>

#include "game/platform/haptics.h"

namespace backends::sdl {

class SdlHaptics : public game::Haptics {
 public:
  static constexpr float kMediumStrength = 0.5f;
  static constexpr Uint32 kMediumMilliseconds = 40;

  // Opens the first device that can rumble, if any.
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  bool hasDevice() const { return device_ != nullptr; }
  // Pulses actually sent to a device.
  int pulses() const { return pulses_; }

  void MediumImpact() override;

 private:
  bool initialised_ = false;
  SDL_Haptic* device_ = nullptr;
  int pulses_ = 0;
};

}  // namespace backends::sdl
