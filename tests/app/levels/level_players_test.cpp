// The players that people are, and the counts of ways through a level, on
// small levels whose answers are known by hand.
#include "app/levels/level_players.h"

#include <gtest/gtest.h>

#include "tests/app/levels/library_fixture.h"

namespace levels {
namespace {

const std::string kFixtures = TIDYSHELF_SOURCE_DIR "/tests/app/levels/fixtures/";

class LevelPlayersTest : public testing::LibraryFixture {
 protected:
  static std::shared_ptr<const engine::Template> Fixture(const std::string& name) {
    auto e = library_->Load(kFixtures + name + ".json");
    EXPECT_TRUE(e.ok()) << e.message();
    return e.ok() ? e.value().level : nullptr;
  }
};

TEST_F(LevelPlayersTest, RoomyLevelIsFinishedByEveryPlayerInFifteenPackings) {
  // Four 1x1x1 items in a 3x2 basket one unit high: C(6, 4) packings, as
  // items of one shape count as one.
  const PlayerReport r = MeasurePlayers(*Fixture("small_level"));
  for (int o = 0; o < 2; ++o) {
    EXPECT_TRUE(r.firstFit[o]);
    EXPECT_TRUE(r.biggestFirst[o]);
    EXPECT_TRUE(r.lookahead[o]);
  }
  EXPECT_EQ(r.packings, 15);
  EXPECT_FALSE(r.packingsCapped);
  EXPECT_EQ(r.firstMoves, 12);  // either tray's item on any of the six cells
  EXPECT_EQ(r.fatalFirstMoves, 0);
}

TEST_F(LevelPlayersTest, FirstFitBlocksTheLongBarWhereBiggestFirstAndLookaheadDoNot) {
  // Baskets 3x1 and 2x1; a tray of two 1x1 items, a tray with a 3x1 bar.
  // First fit sets the small items in the first basket and the bar fits
  // nowhere; the bar first, or a look at whether first fit would finish,
  // keeps the first basket for it.
  const auto level = Fixture("long_bar_last");
  for (TrayOrder order : {TrayOrder::Row, TrayOrder::InView}) {
    EXPECT_FALSE(PlayerFinishes(*level, Player::FirstFit, order));
    EXPECT_TRUE(PlayerFinishes(*level, Player::BiggestFirst, order));
    EXPECT_TRUE(PlayerFinishes(*level, Player::Lookahead, order));
  }
  const PlayerReport r = MeasurePlayers(*level);
  // The bar in the first basket, the small items in the second: one packing.
  EXPECT_EQ(r.packings, 1);
  EXPECT_FALSE(r.packingsCapped);
  // A small item on any of the five cells, or the bar; the three small-item
  // moves into the first basket are fatal.
  EXPECT_EQ(r.firstMoves, 6);
  EXPECT_EQ(r.fatalFirstMoves, 3);
  EXPECT_EQ(r.unknownFirstMoves, 0);
}

TEST_F(LevelPlayersTest, LevelTwentyFoursLockTurnsItIntoAFirstFitLevel) {
  // Shut, the lock leaves 2 units to spare and first fit stuck; open, its
  // basket gives first fit room to finish. The level is proven without it.
  auto level = library_->Load("levels/level_24");
  ASSERT_TRUE(level.ok()) << level.message();
  EXPECT_FALSE(PlayerFinishes(*level.value().level, Player::FirstFit, TrayOrder::Row));
  EXPECT_TRUE(PlayerFinishes(*level.value().level, Player::FirstFit, TrayOrder::Row, /*unlocked=*/true));
}

TEST_F(LevelPlayersTest, WithoutALockTheUnlockedMeasureStaysOff) {
  const PlayerReport r = MeasurePlayers(*Fixture("long_bar_last"));
  EXPECT_FALSE(r.hasLock);
  EXPECT_FALSE(r.firstFitUnlocked);
}

TEST_F(LevelPlayersTest, ACountStoppedByItsCapSaysSo) {
  PlayerOptions capped;
  capped.packingCap = 4;
  const PlayerReport r = MeasurePlayers(*Fixture("small_level"), capped);
  EXPECT_EQ(r.packings, 4);
  EXPECT_TRUE(r.packingsCapped);
}

}  // namespace
}  // namespace levels
