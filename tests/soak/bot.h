// An autoplay bot for soak runs: it plays the shipped levels through the
// game's real input path, headless, from the lobby's start button to the
// level-complete screen's collect, touching only what it can see (on screen,
// not under the interface): baskets, trays it scrolls into view, cells,
// items to remove, the validate, remove, reset and collect buttons. Most of
// its moves fill the lowest cells first; the rest are random (drags over
// several cells, early validation, removal, taps on locked baskets, the
// rewarded videos). After every frame it checks the puzzle's invariants
// (tests/soak/invariants.h); after every video, that it paid only if it ran to
// its reward. One seed gives one run, frame for frame.
//
//   app::GameRuntime runtime(options);  // a fresh data folder
//   soak::FaultingAds ads(7);
//   ads.Install(runtime.platform());
//   runtime.Start();
//   soak::SoakReport r = soak::RunSoak(runtime, {.seed = 7, .levels = 20, .ads = &ads});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/replay/replay_frame.h"
#include "app/runtime/game_runtime.h"
#include "tests/soak/faulting_ads.h"

namespace soak {

// Frames a run may take per level it must complete, resets and popups
// included (over a long run a level takes about 7,500, the first few far
// fewer): past levels × this, the bot is stuck and the run ends with a break
// naming where.
constexpr long long kFrameBudgetPerLevel = 20'000;
constexpr long long FrameBudget(int levels) {
  return levels * kFrameBudgetPerLevel;
}

struct SoakOptions {
  std::uint32_t seed = 1;
  int levels = 10;  // levels to complete
  // A level not complete after this many frames is reset (counted as stuck).
  int maxFramesPerLevel = 60 * 120;
  float dt = app::kReplayFrameSeconds;
  // The advertising stand-in, ticked before every frame; null: whatever the
  // runtime has (no ad is ever ready).
  FaultingAds* ads = nullptr;
};

// The rewarded videos the bot asked for, by how they ended. Only the paid
// ones may pay (coins, remove tokens, an unlocked basket, the fridge offer).
struct VideoCounts {
  int asked = 0;
  int paid = 0;
  int noneReady = 0;    // the service had none loaded
  int absent = 0;       // there was no service
  int failed = 0;       // it failed to show
  int closedEarly = 0;  // closed before the reward
};

struct SoakReport {
  int levelsCompleted = 0;
  int levelsReset = 0;  // stuck levels the bot started again
  long long frames = 0;
  long long placements = 0;
  long long removals = 0;
  int invariantBreaks = 0;
  bool outOfFrames = false;  // the frame budget ran out: the last break says where
  VideoCounts videos;
  std::vector<std::string> breaks;  // the first few, with the frame they came in
};

// Plays until `levels` levels are complete. The runtime must be started
// (scene 0 loaded); the bot waits for the game scene to come.
SoakReport RunSoak(app::GameRuntime& runtime, const SoakOptions& options);

}  // namespace soak
