// The overlap test behind 2D contacts.
#include "engine/ui/rect.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

namespace engine {
namespace {

// One row of the table: two quads and whether they should count as overlapping. The name is
// printed when a check on the row fails.
struct OverlapCase {
  const char* name;
  Quad a, b;
  bool overlaps;
};

Quad Rotated(glm::vec2 center, glm::vec2 size, float degrees) {
  const float r = glm::radians(degrees);
  // glm fills matrices column by column, so this turns counter-clockwise with y up: at 90 degrees
  // (1, 0) becomes (0, 1).
  const glm::mat2 m(std::cos(r), std::sin(r), -std::sin(r), std::cos(r));
  // Built around the origin so that the turn keeps the middle in place; the centre is added
  // afterwards.
  Quad q = Quad::FromRect({-size.x / 2, -size.y / 2, size.x, size.y});
  for (glm::vec2& c : q.corners) c = center + m * c;
  return q;
}

TEST(QuadTest, SeparatingAxisOverlap) {
  const OverlapCase cases[] = {
      {"Apart", Quad::FromRect({0, 0, 10, 10}), Quad::FromRect({20, 0, 10, 10}), false},
      {"Crossing", Quad::FromRect({0, 0, 10, 10}), Quad::FromRect({5, 5, 10, 10}), true},
      {"Contained", Quad::FromRect({0, 0, 100, 100}), Quad::FromRect({40, 40, 5, 5}), true},
      {"TouchingEdge", Quad::FromRect({0, 0, 10, 10}), Quad::FromRect({10, 0, 10, 10}), false},
      // The diagonal bar's bounding box covers the small box, the bar does not.
      {"RotatedBoundsOnly", Rotated({0, 0}, {100, 4}, 45), Quad::FromRect({25, -35, 10, 10}), false},
      {"RotatedCrossing", Rotated({0, 0}, {100, 4}, 45), Quad::FromRect({15, 15, 10, 10}), true},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps) << c.name;
    // The answer must not depend on the order of the arguments. The swap catches a test that takes
    // its axes from one quad only.
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps) << c.name << " (swapped)";
  }
}

}  // namespace
}  // namespace engine
