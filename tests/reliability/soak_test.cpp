// A short soak: the autoplay bot completes a few shipped levels of the kind
// cycle through the real input path, with the puzzle's invariants checked
// after every frame. `make soak` plays a thousand.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "game/game_setup.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/soak/bot.h"

namespace {

class SoakTest : public ::testing::Test {
 protected:
  // The game logs what a player would not see (no advertising service).
  SoakTest() { engine::log::SetConsoleEnabled(false); }
  ~SoakTest() override {
    engine::log::SetConsoleEnabled(true);
    game::ResetClassState();
  }
  engine::testing::TempFolder folder;
};

// Six levels: the kind cycle's normal, bonus and special levels.
TEST_F(SoakTest, TheBotCompletesLevelsWithNoInvariantBroken) {
  app::RuntimeOptions options;
  options.dataDir = folder.path() / "data";
  app::GameRuntime runtime(options);
  ASSERT_TRUE(runtime.Start());
  const soak::SoakReport r = soak::RunSoak(runtime, {.seed = 3, .levels = 6});
  EXPECT_EQ(r.levelsCompleted, 6);
  EXPECT_GT(r.placements, 0);
  EXPECT_EQ(r.invariantBreaks, 0);
  for (const std::string& b : r.breaks) ADD_FAILURE() << b;
}

}  // namespace
