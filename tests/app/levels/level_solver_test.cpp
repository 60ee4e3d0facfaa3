// The solver on small levels whose answers are known by hand, and on every
// designed level and a sample of the generated pack: each is proven within
// the search budget, and its kept proof replay, played by the game through
// its real input path, completes it, also after a delayed start.
#include "app/levels/level_solver.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/levels/level_library.h"
#include "app/levels/level_sandbox.h"
#include "app/levels/proof_writer.h"
#include "app/replay/replay.h"
#include "engine/content/content_loader.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/object_raycaster.h"
#include "game/screens/ui_manager.h"
#include "tests/app/levels/library_fixture.h"
#include "tests/game/e2e/game_scene.h"

namespace levels {
namespace {

const std::string kFixtures = TIDYSHELF_SOURCE_DIR "/tests/app/levels/fixtures/";

class LevelSolverTest : public testing::LibraryFixture {
 protected:
  static LevelEntry Fixture(const std::string& name) {
    auto e = library_->Load(kFixtures + name + ".json");
    EXPECT_TRUE(e.ok()) << e.message();
    return e.ok() ? e.value() : LevelEntry{};
  }
};

TEST_F(LevelSolverTest, RoomyLevelIsSolvedByEveryPlayer) {
  // A 3x2 basket, one unit high; two trays of two 1x1x1 items.
  const SolveReport r = Solve(*Fixture("small_level").level);
  ASSERT_TRUE(r.solved);
  EXPECT_EQ(r.items, 4);
  EXPECT_EQ(r.solution.size(), 4u);
  EXPECT_EQ(r.capacity, 6);
  EXPECT_EQ(r.slack(), 2);
  EXPECT_EQ(r.randomFinish, 1.0);
  EXPECT_EQ(r.greedyTokens, 0);
  // Every move sets one item: the heights grow by one cell each time.
  int filled = 0;
  for (const Move& m : r.solution) {
    int now = 0;
    for (int h : m.heights[0]) now += h;
    EXPECT_EQ(now, ++filled);
  }
}

TEST_F(LevelSolverTest, CrossedBarsThatFillTheVolumeCannotBothGoIn) {
  // A 2x2 basket: a bar across takes a row, the bar in depth needs a column.
  const SolveReport r = Solve(*Fixture("crossed_bars").level);
  EXPECT_FALSE(r.solved);
  EXPECT_FALSE(r.gaveUp);
  EXPECT_EQ(r.slack(), 0);
  EXPECT_TRUE(r.solution.empty());
}

TEST_F(LevelSolverTest, GreedyFirstFitBlocksTheLongBarAndSpendsAToken) {
  // Baskets 3x1 and 2x1; two 1x1 items, then a 3x1 bar. The greedy player
  // puts the small items into the first basket, has to take both out for the
  // bar, and sets them into the second.
  const SolveReport r = Solve(*Fixture("long_bar_last").level);
  ASSERT_TRUE(r.solved);
  EXPECT_EQ(r.greedyTokens, 1);
  EXPECT_GT(r.randomFinish, 0.0);
  EXPECT_LT(r.randomFinish, 1.0);
  // The proof keeps the first basket for the bar.
  ASSERT_EQ(r.solution.size(), 3u);
  EXPECT_EQ(r.solution.back().tray, 1);
  EXPECT_EQ(r.solution.back().basket, 0);
}

TEST_F(LevelSolverTest, SearchStopsAtItsBudget) {
  SolveOptions tight;
  tight.maxStates = 2;
  const SolveReport r = Solve(*Fixture("small_level").level, tight);
  EXPECT_FALSE(r.solved);
  EXPECT_TRUE(r.gaveUp);
  EXPECT_EQ(r.states, 2u);
}

// A level's whole solve, proof and measures, stops when its time or memory
// budget is spent, and says which.
TEST_F(LevelSolverTest, SolveStopsWhenItsTimeIsSpent) {
  SolveOptions none;
  none.budget.seconds = 0.0;
  const SolveReport r = Solve(*Fixture("small_level").level, none);
  EXPECT_FALSE(r.solved);
  EXPECT_TRUE(r.gaveUp);
  EXPECT_EQ(r.budgetSpent, "0 s");
}

TEST(BudgetClockTest, MemoryAboveTheStartCounts) {
  BudgetClock clock({.seconds = 60.0, .megabytes = 16});
  EXPECT_FALSE(clock.Spent());
  std::vector<char> held(64u << 20, 1);  // touched, so resident
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  EXPECT_TRUE(clock.Spent());
  EXPECT_EQ(clock.spent(), "16 MB of memory");
  EXPECT_TRUE(clock.Spent()) << "stays spent";
  EXPECT_GT(held[held.size() - 1], 0);
}

TEST_F(LevelSolverTest, PlaysBesideALoadedGameSceneAndNeitherSeesTheOther) {
  const LevelEntry level = Fixture("long_bar_last");
  const SolveReport alone = Solve(*level.level);
  ASSERT_TRUE(alone.solved);

  ASSERT_TRUE(library_->OpenGameScene().ok());
  engine::World& game = library_->runtime().world();
  const game::GameManager* gm = game::GameManager::Instance();
  const game::LevelManager* lm = game::LevelManager::Instance();
  ASSERT_TRUE(gm && lm);
  game::UIManager::gameState = game::UIManager::GameState::GAME;
  const size_t listeners = game::ObjectRaycaster::onPlaceableObjectSet.SubscriberCount();
  int setInGame = 0;
  engine::Connection counter =
      game::ObjectRaycaster::onPlaceableObjectSet.Connect(std::function<void()>([&] { ++setInGame; }));

  const SolveReport beside = Solve(*level.level);
  {
    // The sandbox's world is current once made: it has none of the game's
    // managers, and its moves raise its own events.
    LevelSandbox box(*level.level);
    EXPECT_EQ(game::GameManager::Instance(), nullptr);
    EXPECT_EQ(game::LevelManager::Instance(), nullptr);
    EXPECT_EQ(game::UIManager::gameState, game::UIManager::GameState::MENU);
    int setInSandbox = 0;
    engine::Connection own =
        game::ObjectRaycaster::onPlaceableObjectSet.Connect(std::function<void()>([&] { ++setInSandbox; }));
    ASSERT_TRUE(box.Place(0, 0, {0, 0}));
    EXPECT_EQ(setInSandbox, 1);
  }

  EXPECT_EQ(beside.error, "");
  EXPECT_EQ(beside.solved, alone.solved);
  EXPECT_EQ(beside.states, alone.states);
  EXPECT_EQ(beside.solution.size(), alone.solution.size());
  EXPECT_EQ(beside.randomFinish, alone.randomFinish);
  EXPECT_EQ(beside.greedyTokens, alone.greedyTokens);
  // The game saw none of it, and plays on.
  engine::World::Use use(game);
  EXPECT_EQ(setInGame, 0);
  EXPECT_EQ(game::GameManager::Instance(), gm);
  EXPECT_EQ(game::LevelManager::Instance(), lm);
  EXPECT_EQ(game::UIManager::gameState, game::UIManager::GameState::GAME);
  EXPECT_EQ(game::ObjectRaycaster::onPlaceableObjectSet.SubscriberCount(), listeners + 1);
  game.Step(1.f / 60.f);
  EXPECT_EQ(game::LevelManager::Instance(), lm);
  counter.Disconnect();
  library_->CloseGameScene();
  EXPECT_EQ(game::UIManager::gameState, game::UIManager::GameState::MENU) << "cleared with its scene";
}

// --- every shipped level ----------------------------------------------------

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(TIDYSHELF_SOURCE_DIR "/content/levels"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A level's proof replay played by the game through its real input path, as
// written or after `delay` frames of waiting before the start: a proof must
// not lean on the start-up's timing.
class ProofReplay : public game::testing::GameScene {
 protected:
  void ExpectCompletes(const std::string& level, const std::string& proof, int delay) {
    Prepare();
    // The level manager reads pack levels through the world's loader.
    world.SetService<engine::ContentLoader>(&content);
    auto script = app::LoadReplay(proof);
    ASSERT_TRUE(script.ok()) << script.message();
    EXPECT_EQ(script.value().level, level);
    if (delay > 0) {
      app::ReplayAction wait;
      wait.kind = app::ReplayAction::Kind::Wait;
      wait.frames = delay;
      script.value().actions.insert(script.value().actions.begin(), wait);
    }
    auto state = app::RunReplay(script.value(), world, input, content);
    ASSERT_TRUE(state.ok()) << state.message();
    EXPECT_EQ(state.value()["isComplete"], true) << proof << " after a delay of " << delay << " frames";
    EXPECT_EQ(state.value()["stars"], 3);
    for (const auto& tray : state.value()["trays"]) EXPECT_TRUE(tray["free"].empty()) << tray.dump();
  }

  static void ExpectProven(const std::string& level) {
    LevelLibrary library;
    ASSERT_TRUE(library.Open().ok());
    auto entry = library.Load(level);
    ASSERT_TRUE(entry.ok()) << entry.message();
    // The proof alone: the measures are the benchmark's and the guide's.
    SolveOptions proofOnly;
    proofOnly.randomPlays = 0;
    proofOnly.maxTokens = 0;
    // The sanitizers slow the search some fifty times and a loaded two-core
    // machine more: the time bound guards the tools against hostile levels,
    // not this proof of a shipped one.
    proofOnly.budget.seconds = 600.0;
    const SolveReport r = Solve(*entry.value().level, proofOnly);
    EXPECT_TRUE(r.solved) << level << (r.gaveUp ? ": search budget spent" : ": unsolvable") << " "
                          << r.budgetSpent;
  }
};

class ShippedLevelProofTest : public ProofReplay, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedLevelProofTest, IsProvenAndItsProofReplayCompletesIt) {
  ExpectProven("levels/" + GetParam());
  ExpectCompletes("levels/" + GetParam(),
                  TIDYSHELF_SOURCE_DIR "/content/levels/proofs/" + GetParam() + ".json", 0);
}

TEST_P(ShippedLevelProofTest, ItsProofReplayCompletesItAfterADelayedStart) {
  ExpectCompletes("levels/" + GetParam(),
                  TIDYSHELF_SOURCE_DIR "/content/levels/proofs/" + GetParam() + ".json", 45);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelProofTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return info.param; });

// A sample of the generated pack (every 25th level), each both ways.
std::vector<std::string> PackSample() {
  std::vector<std::string> names;
  for (int index = 1; index <= 200; index += 25) names.push_back(fmt::format("pack_{:03d}", index));
  return names;
}

class PackLevelProofTest : public ProofReplay, public ::testing::WithParamInterface<std::string> {};

TEST_P(PackLevelProofTest, IsProvenAndItsProofReplayCompletesIt) {
  const std::string level = "levels/pack/" + GetParam();
  ExpectProven(level);
  const std::string proof = TIDYSHELF_SOURCE_DIR "/content/levels/pack/proofs/" + GetParam() + ".json";
  ExpectCompletes(level, proof, 0);
}

TEST_P(PackLevelProofTest, ItsProofReplayCompletesItAfterADelayedStart) {
  ExpectCompletes("levels/pack/" + GetParam(),
                  TIDYSHELF_SOURCE_DIR "/content/levels/pack/proofs/" + GetParam() + ".json", 45);
}

INSTANTIATE_TEST_SUITE_P(Pack, PackLevelProofTest, ::testing::ValuesIn(PackSample()),
                         [](const auto& info) { return info.param; });

TEST(PackTest, TheGameSceneListsEveryPackLevelAndEachHasItsProof) {
  LevelLibrary library;
  ASSERT_TRUE(library.Open().ok());
  auto pack = library.pack();
  ASSERT_TRUE(pack.ok()) << pack.message();
  ASSERT_GE(pack.value()->size(), 200u);
  for (const LevelEntry& e : *pack.value()) {
    EXPECT_EQ(e.kind, Kind::Nomal) << e.name;
    EXPECT_TRUE(std::filesystem::exists(TIDYSHELF_SOURCE_DIR "/content/levels/pack/proofs/" +
                                        std::filesystem::path(e.file).stem().string() + ".json"))
        << e.name << " has no proof";
  }
}

TEST(ShippedProofsTest, EveryProofBelongsToAShippedLevel) {
  const auto levels = ShippedLevels();
  const std::set<std::string> names(levels.begin(), levels.end());
  for (const auto& e : std::filesystem::directory_iterator(TIDYSHELF_SOURCE_DIR "/content/levels/proofs"))
    EXPECT_TRUE(names.count(e.path().stem().string())) << e.path() << " proves no shipped level";
}

}  // namespace
}  // namespace levels
