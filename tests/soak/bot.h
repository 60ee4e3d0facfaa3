// An autoplay bot for soak runs: it plays the shipped levels through the
// game's real input path, headless, from the lobby's start button to the
// level-complete screen's collect, touching only what it can see (on screen,
// not under the interface): baskets, trays it scrolls into view, cells,
// items to remove, the validate, remove, reset and collect buttons. Most of
// its moves fill the lowest cells first; the rest are random (drags over
// several cells, early validation, removal, taps on locked baskets, the
// rewarded collect). After every frame it checks the puzzle's invariants
// (tests/soak/invariants.h). One seed gives one run, frame for frame.
//
//   app::GameRuntime runtime(options);  // a fresh data folder
//   runtime.Start();
//   soak::SoakReport r = soak::RunSoak(runtime, {.seed = 7, .levels = 20});
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/runtime/game_runtime.h"

namespace soak {

// Faults plugged into a run, called before every frame: the place for an
// advertising stand-in that fails or is absent at random, once there is one.
class FaultInjector {
 public:
  virtual ~FaultInjector() = default;
  virtual void BeforeFrame(engine::World& world, std::mt19937& random) = 0;
};

struct SoakOptions {
  std::uint32_t seed = 1;
  int levels = 10;  // levels to complete
  // A level not complete after this many frames is reset (counted as stuck).
  int maxFramesPerLevel = 60 * 120;
  float dt = 1.f / 60.f;
  FaultInjector* faults = nullptr;
};

struct SoakReport {
  int levelsCompleted = 0;
  int levelsReset = 0;  // stuck levels the bot started again
  long long frames = 0;
  long long placements = 0;
  long long removals = 0;
  int invariantBreaks = 0;
  std::vector<std::string> breaks;  // the first few, with the frame they came in
};

// Plays until `levels` levels are complete. The runtime must be started
// (scene 0 loaded); the bot waits for the game scene to come.
SoakReport RunSoak(app::GameRuntime& runtime, const SoakOptions& options);

}  // namespace soak
