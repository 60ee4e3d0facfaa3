/*
 * Turns the hold reasons, kept as a bit mask in each world's own service, into a time scale of 0
 * or 1.
 */
#include "game/services/game_time_scale.h"

#include "engine/scene/world.h"

namespace game {

void GameTimeScale::Hold(engine::World& world, Reason reason) {
  GameTimeScale& s = world.OwnedService<GameTimeScale>();
  s.holds_ |= static_cast<std::uint32_t>(reason);
  Apply(world, s);
}

void GameTimeScale::Release(engine::World& world, Reason reason) {
  GameTimeScale& s = world.OwnedService<GameTimeScale>();
  // Bits are not counted, so one release undoes repeated holds. From 3 (both reasons), releasing
  // TimedInterstitial leaves 2: still frozen.
  s.holds_ &= ~static_cast<std::uint32_t>(reason);
  Apply(world, s);
}

bool GameTimeScale::IsHeld(const engine::World& world, Reason reason) {
  const GameTimeScale* s = world.service<GameTimeScale>();
  return s && (s->holds_ & static_cast<std::uint32_t>(reason)) != 0;
}

void GameTimeScale::Apply(engine::World& world, GameTimeScale& s) {
  world.time().setTimeScale(s.holds_ != 0 ? 0.f : 1.f);
}

}  // namespace game
