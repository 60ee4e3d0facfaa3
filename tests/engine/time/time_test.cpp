// The seeded random source.
#include "engine/time/time.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RandomTest, SeededRangesStayInBoundsAndRepeat) {
  Random a(7), b(7);
  for (int i = 0; i < 200; ++i) {
    const int v = a.Range(2, 5);
    EXPECT_GE(v, 2);
    EXPECT_LT(v, 5);
    EXPECT_EQ(v, b.Range(2, 5));
    const float f = a.Range(-1.f, 1.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 1.f);
    // Draws from b as well, to keep both sources at the same position; otherwise the next integers
    // would differ.
    b.Range(-1.f, 1.f);
  }
  // An empty range gives its lower bound.
  EXPECT_EQ(a.Range(3, 3), 3);
}

// A world starts on the fixed seed; a played game reseeds from the system's
// entropy, which gives another seed each time (four equal draws in a row
// would mean a constant source).
TEST(RandomTest, FixedByDefaultAndFreshFromEntropy) {
  Random world, fixed(Random::kDefaultSeed);
  EXPECT_EQ(world.Range(0, 1'000'000), fixed.Range(0, 1'000'000));
  const uint32_t first = Random::EntropySeed();
  bool differs = false;
  for (int i = 0; i < 3; ++i) differs = differs || Random::EntropySeed() != first;
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace engine
