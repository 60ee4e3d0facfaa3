// The one owner of the world's time scale. Play runs at 1 unless a reason
// holds it at 0 (the timed interstitial, the game hidden behind another
// screen); it returns to 1 only when every reason has let go, so one
// subsystem cannot unfreeze what another froze.
#pragma once

#include <cstdint>

namespace engine {
class World;
}

namespace game {

class GameTimeScale {
 public:
  enum class Reason : std::uint32_t { TimedInterstitial = 1u << 0, GameHidden = 1u << 1 };

  static void Hold(engine::World& world, Reason reason);
  static void Release(engine::World& world, Reason reason);
  static bool IsHeld(const engine::World& world, Reason reason);

 private:
  static void Apply(engine::World& world, GameTimeScale& holds);
  std::uint32_t holds_ = 0;
};

}  // namespace game
