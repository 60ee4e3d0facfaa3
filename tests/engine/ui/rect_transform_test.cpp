// Widget rectangles in screen pixels: anchors, pivots, nesting, scale and
// rotation, on screens of different sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/rect.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

using uitest::Layout;

// Compares within a thousandth of a pixel, since scaled and rotated layouts are float sums. A
// wrong side does not stop the checks on the others.
void ExpectRectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// One layout with its expected rectangles. A Rect holds the lower left corner with y pointing up,
// then the size, all in screen pixels.
struct RectCase {
  const char* name;
  Layout parent;  // under the canvas
  bool nested;    // when false the widget sits on the canvas itself
  Layout widget;
  Rect atReference;  // 1080 x 1920
  Rect atHalf;       // 540 x 960: canvas scale 0.5
};

class RectTransformRectTest : public ::testing::TestWithParam<RectCase> {};

// Builds the tree once and resizes the screen under it, so a rectangle kept from the first size
// would fail the second check.
TEST_P(RectTransformRectTest, ScreenRectFollowsLayoutAndScreenSize) {
  const RectCase& c = GetParam();
  World w;
  GameObject* canvas = uitest::AddCanvas(w);
  GameObject* parent = c.nested ? uitest::AddWidget(w, canvas, "Parent", c.parent) : canvas;
  GameObject* widget = uitest::AddWidget(w, parent, "Widget", c.widget);
  auto* rt = widget->GetComponent<RectTransform>();

  w.setScreenSize({1080, 1920});
  ExpectRectNear(rt->GetWorldRect(), c.atReference);
  w.setScreenSize({540, 960});
  ExpectRectNear(rt->GetWorldRect(), c.atHalf);
}

// Anchors pick a point or span of the parent, the position moves the pivot from there, and
// sizeDelta is added to the span. CentredOffset: centre (540, 960) plus (100, -50) is (640, 910),
// less half the size gives (540, 860). StretchedBottomBar: the span of 1080 plus -40 gives a width
// of 1040, starting at 20. ChildAtParentsBottomLeft: the parent's corner is (440, 760), plus 10
// each way gives (450, 770). At half size each number halves, offsets included.
INSTANTIATE_TEST_SUITE_P(
    Ui, RectTransformRectTest,
    ::testing::Values(RectCase{"CentredOffset",
                               {},
                               false,
                               {.sizeDelta = {200, 100}, .position = {100, -50}},
                               {540, 860, 200, 100},
                               {270, 430, 100, 50}},
                      RectCase{"TopRightCorner",
                               {},
                               false,
                               {.anchorMin = {1, 1},
                                .anchorMax = {1, 1},
                                .pivot = {1, 1},
                                .sizeDelta = {100, 50},
                                .position = {-10, -20}},
                               {970, 1850, 100, 50},
                               {485, 925, 50, 25}},
                      RectCase{"StretchedBottomBar",
                               {},
                               false,
                               {.anchorMin = {0, 0},
                                .anchorMax = {1, 0},
                                .pivot = {0.5f, 0},
                                .sizeDelta = {-40, 200},
                                .position = {0, 30}},
                               {20, 30, 1040, 200},
                               {10, 15, 520, 100}},
                      RectCase{"ChildAtParentsBottomLeft",
                               {.sizeDelta = {400, 400}, .position = {100, 0}},
                               true,
                               {.anchorMin = {0, 0},
                                .anchorMax = {0, 0},
                                .pivot = {0, 0},
                                .sizeDelta = {50, 50},
                                .position = {10, 10}},
                               {450, 770, 50, 50},
                               {225, 385, 25, 25}},
                      RectCase{"ChildStretchedInsideParentWithPadding",
                               {.sizeDelta = {400, 200}},
                               true,
                               {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -20}},
                               {350, 870, 380, 180},
                               {175, 435, 190, 90}}),
    [](const auto& info) { return std::string(info.param.name); });

// The star's pivot is its middle at (540, 960), so doubling 100 to 200 moves the corner to (440,
// 860). The glow's offset of 20 becomes 40 and its size 100: its centre is at x 580 and its left
// edge at 530.
TEST(RectTransformTest, LocalScaleGrowsAroundThePivotAndReachesChildren) {
  World w;
  GameObject* canvas = uitest::AddCanvas(w);
  GameObject* star = uitest::AddBox(w, canvas, "Star", {100, 100});
  GameObject* glow = uitest::AddBox(w, star, "Glow", {50, 50}, {20, 0});
  star->transform().setLocalScale({2, 2, 1});
  ExpectRectNear(star->GetComponent<RectTransform>()->GetWorldRect(), {440, 860, 200, 200});
  // The child's offset and size double too.
  ExpectRectNear(glow->GetComponent<RectTransform>()->GetWorldRect(), {530, 910, 100, 100});
}

// The pivot sits in the middle of the bottom edge, at the canvas centre (540, 960). Upright, the
// needle covers x 530 to 550 and y 960 to 1160.
TEST(RectTransformTest, ZRotationTurnsTheRectangleAroundItsPivot) {
  World w;
  GameObject* canvas = uitest::AddCanvas(w);
  GameObject* needle = uitest::AddWidget(w, canvas, "Needle", {.pivot = {0.5f, 0.f}, .sizeDelta = {20, 200}});
  auto* rt = needle->GetComponent<RectTransform>();
  EXPECT_TRUE(rt->ContainsScreenPoint({540, 1100}));
  EXPECT_FALSE(rt->ContainsScreenPoint({400, 965}));

  needle->transform().setLocalEulerAngles({0, 0, 90});
  // Pivot at the bottom stays put; the needle now lies along the x axis on
  // one side of it.
  const Rect r = rt->GetWorldRect();
  // After a quarter turn the sides are still parallel to the axes, so width and height simply
  // swap.
  EXPECT_NEAR(r.width, 200.f, 1e-3f);
  EXPECT_NEAR(r.height, 20.f, 1e-3f);
  // The thickness of 20 now lies evenly about the pivot's height: 960 - 10 = 950.
  EXPECT_NEAR(r.y, 950.f, 1e-3f);
  // Either direction of turn is accepted: the needle starts at 540 - 200 = 340 if it fell to the
  // left, or at 540 if to the right.
  EXPECT_TRUE(std::abs(r.x - 340.f) < 1e-3f || std::abs(r.x - 540.f) < 1e-3f) << r.x;
  EXPECT_FALSE(rt->ContainsScreenPoint({540, 1100}));
  // Probes the middle of the measured rectangle, so the check holds whichever way the needle
  // turned.
  EXPECT_TRUE(rt->ContainsScreenPoint({r.center().x, 960}));
}

}  // namespace
}  // namespace engine
