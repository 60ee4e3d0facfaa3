// Footprints slid onto flat cells, the flat check and the corner cells of a
// stroke, on baskets with preset heights.
#include <optional>

#include <gtest/gtest.h>

#include "tests/game/puzzle/puzzle_scene.h"

namespace game::testing {
namespace {

struct FootprintCase {
  const char* name;
  int width, depth;
  std::vector<int> heights;  // x outer, z inner; empty: all 0
  glm::ivec3 size;
  glm::ivec2 target;
  std::optional<glm::ivec2> origin;  // block[0][0]; none: no block
  bool flat = true;
};

class FootprintTest : public PuzzleScene, public ::testing::WithParamInterface<FootprintCase> {};

TEST_P(FootprintTest, BlockCoversTheSlidRange) {
  const FootprintCase& c = GetParam();
  Basket* b = MakeBasket({.width = c.width, .depth = c.depth});
  for (size_t i = 0; i < c.heights.size(); ++i)
    b->GetGrid(static_cast<int>(i) / c.depth, static_cast<int>(i) % c.depth).height = c.heights[i];

  const std::optional<GridBlock> block = ObjectRaycaster::GetGirdsFilledByObj(c.size, c.target, *b);
  ASSERT_EQ(block.has_value(), c.origin.has_value());
  if (!block) return;
  ASSERT_EQ(block->size(), static_cast<size_t>(c.size.x));
  for (int j = 0; j < c.size.x; ++j) {
    ASSERT_EQ((*block)[j].size(), static_cast<size_t>(c.size.z));
    for (int k = 0; k < c.size.z; ++k)
      EXPECT_EQ((*block)[j][k].get(), &b->GetGrid(c.origin->x + j, c.origin->y + k)) << j << "," << k;
  }
  EXPECT_EQ(ObjectRaycaster::IsGridsSameHeight(*block), c.flat);
}

INSTANTIATE_TEST_SUITE_P(
    Puzzle, FootprintTest,
    ::testing::Values(
        FootprintCase{"OneCellAtTarget", 4, 3, {}, {1, 1, 1}, {2, 1}, glm::ivec2(2, 1)},
        FootprintCase{"TwoWideExtendsToHigherIndex", 4, 1, {}, {2, 1, 1}, {1, 0}, glm::ivec2(1, 0)},
        FootprintCase{"TwoWideAtLastIndexSlidesBack", 4, 1, {}, {2, 1, 1}, {3, 0}, glm::ivec2(2, 0)},
        FootprintCase{"ThreeWideAtZeroSlides", 4, 1, {}, {3, 1, 1}, {0, 0}, glm::ivec2(0, 0)},
        FootprintCase{"FourWideAtZero", 4, 1, {}, {4, 1, 1}, {0, 0}, glm::ivec2(0, 0)},
        FootprintCase{"FourWideAtLastIndex", 4, 1, {}, {4, 1, 1}, {3, 0}, glm::ivec2(0, 0)},
        FootprintCase{"TooWide", 4, 1, {}, {5, 1, 1}, {2, 0}, std::nullopt},
        FootprintCase{"TooDeep", 2, 2, {}, {1, 1, 3}, {0, 0}, std::nullopt},
        FootprintCase{"DepthSlidesAtLastRow", 3, 3, {}, {1, 1, 2}, {1, 2}, glm::ivec2(1, 1)},
        FootprintCase{"TwoByTwoInTheCorner", 4, 3, {}, {2, 1, 2}, {3, 2}, glm::ivec2(2, 1)},
        // Two cells of height 0 lie left of the target, not next to it: the
        // range starts at 1 and the block lands on the raised cell.
        FootprintCase{"NonContiguousRangeGivesMixedBlock",
                      4,
                      1,
                      {0, 2, 0, 0},
                      {3, 1, 1},
                      {3, 0},
                      glm::ivec2(1, 0),
                      false},
        // Sliding back from the edge lands the block on the raised cell.
        FootprintCase{
            "RaisedCellBlocksSlide", 4, 1, {0, 0, 2, 0}, {2, 1, 1}, {3, 0}, glm::ivec2(2, 0), false},
        FootprintCase{"FlatOnRaisedCells", 3, 1, {1, 1, 0}, {2, 1, 1}, {1, 0}, glm::ivec2(0, 0), true}),
    [](const auto& info) { return std::string(info.param.name); });

struct MinMaxCase {
  const char* name;
  std::vector<glm::vec3> cells;
  glm::vec3 min, max;
};

class MinMaxTest : public ::testing::TestWithParam<MinMaxCase> {};

TEST_P(MinMaxTest, CornersAreCellsNotComponentWiseExtremes) {
  const MinMaxCase& c = GetParam();
  std::vector<GridPtr> grids;
  for (const glm::vec3& p : c.cells) grids.push_back(std::make_shared<Grid>(p, 0));
  const auto [min, max] = ObjectRaycaster::GetMinMaxGirdsInList(grids);
  EXPECT_EQ(min, c.min);
  EXPECT_EQ(max, c.max);
}

INSTANTIATE_TEST_SUITE_P(
    Puzzle, MinMaxTest,
    ::testing::Values(MinMaxCase{"Single", {{1, 0, 1}}, {1, 0, 1}, {1, 0, 1}},
                      MinMaxCase{"Row", {{1, 0, 1}, {0, 0, 1}, {-1, 0, 1}}, {-1, 0, 1}, {1, 0, 1}},
                      // Neither cell is below the first on both axes.
                      MinMaxCase{"Diagonal", {{1, 0, -1}, {-1, 0, 1}}, {1, 0, -1}, {1, 0, -1}},
                      MinMaxCase{
                          "Block", {{0, 0, 0}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}}, {-1, 0, -1}, {1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
