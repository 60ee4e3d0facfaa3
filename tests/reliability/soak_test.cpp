// A short soak: the autoplay bot completes a few shipped levels of the kind
// cycle through the real input path, with the puzzle's invariants checked
// after every frame and an advertising service that fails or is absent at
// random. `make soak` plays a thousand.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "game/game_setup.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/soak/bot.h"

namespace {

class SoakTest : public ::testing::Test {
 protected:
  // The game logs what a player would not see (ads not ready, say).
  SoakTest() { engine::log::SetConsoleEnabled(false); }
  ~SoakTest() override { engine::log::SetConsoleEnabled(true); }

  // A run on a fresh data folder.
  soak::SoakReport Run(const std::string& name, std::uint32_t seed, int levels) {
    soak::FaultingAds ads(seed);  // outlives the runtime, whose scene holds on to it
    app::RuntimeOptions options;
    options.dataDir = folder.path() / name;
    app::GameRuntime runtime(options);
    ads.Install(runtime.platform());
    if (!runtime.Start()) {
      ADD_FAILURE() << "the game did not start";
      return {};
    }
    soak::SoakReport r = soak::RunSoak(runtime, {.seed = seed, .levels = levels, .ads = &ads});
    for (const std::string& b : r.breaks) ADD_FAILURE() << b;
    return r;
  }

  engine::testing::TempFolder folder;
};

// Six levels: the kind cycle's normal, bonus and special levels. Every video
// is checked: paid if and only if it ran to its reward; this seed meets both.
TEST_F(SoakTest, TheBotCompletesLevelsWithNoInvariantBroken) {
  const soak::SoakReport r = Run("data", 1, 6);
  EXPECT_EQ(r.levelsCompleted, 6);
  EXPECT_GT(r.placements, 0);
  EXPECT_EQ(r.invariantBreaks, 0);
  EXPECT_GT(r.videos.paid, 0);
  EXPECT_GT(r.videos.asked, r.videos.paid);
}

TEST_F(SoakTest, ASeedReproducesARun) {
  const soak::SoakReport a = Run("first", 5, 2), b = Run("second", 5, 2);
  EXPECT_EQ(a.levelsCompleted, 2);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.placements, b.placements);
  EXPECT_EQ(a.removals, b.removals);
  EXPECT_EQ(a.levelsReset, b.levelsReset);
  EXPECT_EQ(a.videos.asked, b.videos.asked);
  EXPECT_EQ(a.videos.paid, b.videos.paid);
}

}  // namespace
