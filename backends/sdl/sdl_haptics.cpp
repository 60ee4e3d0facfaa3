/*
 * Picks a rumble device once, at construction, and sends fixed pulses to it; with no device each
 * pulse is silently skipped.
 */
#include "backends/sdl/sdl_haptics.h"

#include "engine/log/log.h"

namespace backends::sdl {

SdlHaptics::SdlHaptics() {
  initialised_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
  if (!initialised_) return;
  for (int i = 0; i < SDL_NumHaptics() && !device_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    // A device is kept only once its rumble is initialised, which SDL requires before playing; one
    // that fails is closed before the next is tried.
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      device_ = h;
      engine::log::Info("Haptics: {}", SDL_HapticName(i) ? SDL_HapticName(i) : "device");
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
}

SdlHaptics::~SdlHaptics() {
  if (device_) SDL_HapticClose(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::MediumImpact() {
  if (!device_) return;
  if (SDL_HapticRumblePlay(device_, kMediumStrength, kMediumMilliseconds) == 0) ++pulses_;
}

}  // namespace backends::sdl
