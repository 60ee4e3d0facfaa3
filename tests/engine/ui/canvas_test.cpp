// The canvas's scale factor on screens of different sizes.
#include "engine/ui/canvas.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

struct ScaleCase {
  glm::ivec2 screen;
  float match;
  float expected;
};

TEST(CanvasTest, ScaleFactorBlendsWidthAndHeightRatios) {
  const ScaleCase cases[] = {
      {{1080, 1920}, 0.5f, 1.f},
      {{540, 960}, 0.f, 0.5f},
      {{2160, 1920}, 0.f, 2.f},
      {{2160, 1920}, 1.f, 1.f},
      {{2160, 1920}, 0.5f, std::sqrt(2.f)},
      {{2160, 960}, 0.5f, 1.f},  // twice as wide, half as tall
      {{1080, 1920}, 7.f, 1.f},
      {{0, 0}, 0.5f, 1.f},  // out-of-range match, no screen yet
  };
  for (const ScaleCase& c : cases) {
    World w;
    w.setScreenSize(c.screen);
    auto* canvas = uitest::AddCanvas(w)->GetComponent<Canvas>();
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

}  // namespace
}  // namespace engine
