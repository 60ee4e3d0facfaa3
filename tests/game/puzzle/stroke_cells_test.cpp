// The stroke's used cells: membership and corner cells as a plain list
// searched from end to end would give them.
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "game/puzzle/object_raycaster.h"

namespace game::testing {
namespace {

// Two baskets' worth of cells (the same coordinates, different cells), put
// into strokes of random length with repeats, past the set's growth and over
// many clears: every cell's membership and the corners match the plain list.
TEST(StrokeCellsTest, SameCellsAndCornersAsAPlainList) {
  std::vector<GridPtr> pool;
  for (int basket = 0; basket < 2; ++basket)
    for (int x = 0; x < 12; ++x)
      for (int z = 0; z < 12; ++z)
        pool.push_back(std::make_shared<Grid>(glm::vec3(5.5f - x, 0.f, 5.5f - z), 0));
  std::mt19937 rng(3);
  StrokeCells cells;
  std::vector<GridPtr> plain;
  for (int stroke = 0; stroke < 40; ++stroke) {
    cells.clear();
    plain.clear();
    const int length = stroke % 8 == 0 ? 250 : static_cast<int>(rng() % 30);
    for (int i = 0; i < length; ++i) {
      const GridPtr& cell = pool[rng() % pool.size()];
      cells.push_back(cell);
      plain.push_back(cell);
      ASSERT_EQ(cells.size(), plain.size());
      const auto [min, max] = ObjectRaycaster::GetMinMaxGirdsInList(plain);
      EXPECT_EQ(cells.corners().first, min) << "stroke " << stroke << " cell " << i;
      EXPECT_EQ(cells.corners().second, max) << "stroke " << stroke << " cell " << i;
    }
    for (const GridPtr& cell : pool)
      ASSERT_EQ(cells.Contains(cell.get()), ContainsGrid(plain, cell.get())) << "stroke " << stroke;
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), plain.begin(), plain.end()));
  }
}

}  // namespace
}  // namespace game::testing
