// The interface over the 3D view: fill cuts, text inside its rectangle and
// where its alignment puts it, drawing order of siblings and canvases.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/content/asset_catalogue.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "tests/backends/gl/gl_fixture.h"

namespace backends::gl::testing {
namespace {

// The frame rendered in SetUp, with a canvas but no widgets, is the one kept as the reference.
// Pixel checks in the tests therefore react to the widgets a test adds, not to the background.
class UiPassTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A skip or fatal failure in GlTest::SetUp returns only from that function, so it has to be
    // asked for here before anything is rendered. GoogleTest then leaves out the test body, and
    // canvas may stay null.
    if (IsSkipped() || HasFatalFailure()) return;
    canvas = MakeCanvas("Canvas", 0);
    Render();  // the empty interface over the background
    // Has to come after the empty Render and before a test adds its first widget, or that widget
    // would be part of the reference.
    KeepAsReference();
  }

  engine::Canvas* MakeCanvas(const std::string& name, int order) {
    engine::GameObject* o = world.CreateObject(name);
    auto* c = o->AddComponent<engine::Canvas>();
    // With the reference resolution equal to the screen, the rectangles in the tests serve both as
    // widget layout and as pixel areas to sample.
    c->referenceResolution = {static_cast<float>(W), static_cast<float>(H)};  // one unit per pixel
    c->sortingOrder = order;
    return c;
  }
  template <typename T>
  T* Widget(engine::Canvas* parent, glm::vec2 centre, glm::vec2 size) {
    engine::GameObject* o = world.CreateObject("Widget", &parent->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    // Both anchors sit on the parent's lower left corner, so sizeDelta is the whole size and the
    // anchored position counts from that corner. Callers pass a centre, which relies on the pivot
    // lying in the middle by default.
    rt->anchorMin = rt->anchorMax = {0.f, 0.f};
    rt->sizeDelta = size;
    rt->setAnchoredPosition(centre);
    return o->AddComponent<T>();
  }
  // Share of the pixels of `r` that are close to `c`.
  float Share(const engine::Rect& r, engine::Color c) const {
    int hit = 0, all = 0;
    // The lowest row and the leftmost column are left out, as they may be blended with the
    // background. A rect {130, 250, 100, 100} is sampled at x 131 to 229 and y 251 to 349, 9801
    // pixels.
    for (int y = static_cast<int>(r.yMin()) + 1; y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.xMin()) + 1; x < static_cast<int>(r.xMax()); ++x) {
        const Pixel p = At({x + 0.5f, y + 0.5f});
        // The comparison adds 1 or 0. The tolerance of 0.06 is about 15 steps of an 8-bit channel;
        // alpha is not compared.
        hit += std::abs(p.r - c.r) < 0.06f && std::abs(p.g - c.g) < 0.06f && std::abs(p.b - c.b) < 0.06f;
        ++all;
      }
    // A rect too small to hold a sample gives 0 instead of a division by zero.
    return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.f;
  }

  engine::Canvas* canvas = nullptr;
  const engine::Color magenta{0.9f, 0.1f, 0.8f, 1.f};
};

// The covered share proves the amount but not the side, since a left half and a right half cover
// the same area. The two probes settle the side: one has to be painted, the other untouched.
TEST_F(UiPassTest, FilledImageCoversItsShareOfTheRect) {
  using M = engine::Image::FillMethod;
  struct Case {
    const char* name;
    M method;
    // What the number means depends on the method: 1 is the right edge for a horizontal fill and
    // the top for a vertical one, while a radial fill starts at the bottom with 0 and at the top
    // with 2.
    int origin;
    float amount;
    glm::vec2 probeIn, probeOut;  // in the rect's unit square
  };
  // Clockwise from the top, half a turn covers the right half; clockwise from the bottom, a
  // quarter turn covers the lower left quarter. Unit coordinates have y going up.
  const Case cases[] = {
      {"horizontal from the left", M::Horizontal, 0, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {"horizontal from the right", M::Horizontal, 1, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
      {"vertical from the bottom", M::Vertical, 0, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}},
      {"vertical from the top", M::Vertical, 1, 0.25f, {0.5f, 0.9f}, {0.5f, 0.5f}},
      {"radial from the top, clockwise", M::Radial360, 2, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
      {"radial a quarter from the bottom", M::Radial360, 0, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
  };
  const engine::Rect rect{80.f, 200.f, 200.f, 160.f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* image = Widget<engine::Image>(canvas, rect.center(), rect.size());
    image->color = magenta;
    image->type = engine::Image::Type::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->setFillAmount(c.amount);
    Render();
    // For half a horizontal fill from the left, x 81 to 179 of the sampled 81 to 279 are painted:
    // 99 of 199 columns, or 0.497. The tolerance takes in this rounding and the blended edges.
    EXPECT_NEAR(Share(rect, magenta), c.amount, 0.03f);
    // Maps the unit square to pixels: {0.25, 0.5} becomes (80 + 50, 200 + 80) = (130, 280).
    const auto probe = [&](glm::vec2 u) { return rect.min() + u * rect.size(); };
    EXPECT_TRUE(Changed(probe(c.probeIn)));
    EXPECT_FALSE(Changed(probe(c.probeOut)));
    // The image has to go before the next case, or its pixels would count towards that case's
    // share and probes.
    world.DestroyImmediate(&image->gameObject());
  }
}

TEST_F(UiPassTest, EmptyFillDrawsNothing) {
  auto* image = Widget<engine::Image>(canvas, {180.f, 300.f}, {100.f, 100.f});
  image->color = magenta;
  image->type = engine::Image::Type::Filled;
  image->setFillAmount(0.f);
  Render();
  // This is the widget's own area, 100 by 100 around (180, 300). An exact comparison holds because
  // no hits divide to exactly 0.
  EXPECT_EQ(Share({130.f, 250.f, 100.f, 100.f}, magenta), 0.f);
}

TEST_F(UiPassTest, TextInksInsideItsRectWhereTheAlignmentSays) {
  struct Case {
    engine::TextAnchor anchor;
    float expectedX;  // where the ink's centre lies across the rect, 0 left .. 1 right
    float expectedY;  // and up it
  };
  const Case cases[] = {{engine::TextAnchor::MiddleCenter, 0.5f, 0.5f},
                        {engine::TextAnchor::UpperLeft, 0.25f, 0.8f},
                        {engine::TextAnchor::LowerRight, 0.75f, 0.2f}};
  const engine::Rect rect{40.f, 260.f, 280.f, 140.f};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    auto* text = Widget<engine::Text>(canvas, rect.center(), rect.size());
    text->text = "Level 12";
    text->fontSize = 36;
    text->color = {0.1f, 0.1f, 0.2f, 1.f};
    text->alignment = c.anchor;
    Render();
    int inside = 0, outside = 0;
    glm::vec2 sum(0.f);
    for (int y = 0; y < H; y += 1)
      for (int x = 0; x < W; x += 1) {
        const glm::vec2 p(x + 0.5f, y + 0.5f);
        if (!Changed(p)) continue;
        if (rect.Contains(p)) {
          ++inside;
          // Positions are scaled to 0..1 across the rect, so their mean can be compared with the
          // expected centre whatever the rect's size.
          sum += (p - rect.min()) / rect.size();
        } else {
          ++outside;
        }
      }
    // Stops a blank frame from passing the check on outside pixels, and keeps the division below
    // away from zero.
    ASSERT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    const glm::vec2 centre = sum / static_cast<float>(inside);
    EXPECT_NEAR(centre.x, c.expectedX, 0.15f);
    // With this tolerance the accepted heights are 0.05 to 0.35 for lower, 0.35 to 0.65 for middle
    // and 0.65 to 0.95 for upper, so one alignment cannot pass for another.
    EXPECT_NEAR(centre.y, c.expectedY, 0.15f);
    world.DestroyImmediate(&text->gameObject());
  }
}

TEST_F(UiPassTest, TextWiderThanItsRectShrinksToFitIt) {
  const engine::Rect rect{40.f, 260.f, 200.f, 80.f};
  // Columns and rows of the screen that the text inks.
  const auto inkBox = [&] {
    // The box starts inside out, so the first inked pixel sets all four sides. Without ink the
    // width comes out negative and fails the width checks below.
    engine::Rect box{1e9f, 1e9f, 0.f, 0.f};
    float xMax = -1e9f, yMax = -1e9f;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (Changed({x + 0.5f, y + 0.5f})) {
          box.x = std::min(box.x, float(x));
          box.y = std::min(box.y, float(y));
          // The far side is the pixel's right edge, hence x + 1: a single inked column has width
          // 1.
          xMax = std::max(xMax, float(x + 1));
          yMax = std::max(yMax, float(y + 1));
        }
    box.width = xMax - box.x;
    box.height = yMax - box.y;
    return box;
  };
  const auto draw = [&](const engine::Rect& in) {
    auto* text = Widget<engine::Text>(canvas, in.center(), in.size());
    text->text = "Level 2147483647";
    text->fontSize = 40;
    text->color = {0.1f, 0.1f, 0.2f, 1.f};
    text->alignment = engine::TextAnchor::MiddleCenter;
    Render();
    const engine::Rect box = inkBox();
    // Removed after measuring, so that the second drawing is not measured together with the first.
    world.DestroyImmediate(&text->gameObject());
    return box;
  };
  // Room enough: the text keeps its size.
  const engine::Rect natural = draw({10.f, 260.f, float(W) - 20.f, 80.f});
  // The text has to be wider than 260 pixels by nature, or fitting into 200 would prove nothing.
  ASSERT_GT(natural.width, rect.width * 1.3f);
  // Too narrow: it shrinks, whole, to the rectangle's width.
  const engine::Rect shrunk = draw(rect);
  EXPECT_GE(shrunk.xMin(), rect.xMin() - 1.f);
  EXPECT_LE(shrunk.xMax(), rect.xMax() + 1.f);
  EXPECT_GT(shrunk.width, rect.width * 0.9f);
  // Height has to shrink by the same factor as width. Ink of 320 by 32, for instance, would become
  // 200 by 20.
  EXPECT_NEAR(shrunk.height, natural.height * rect.width / natural.width, 2.f);
}

TEST_F(UiPassTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
  const engine::Color blue{0.1f, 0.3f, 0.9f, 1.f}, yellow{1.f, 0.85f, 0.1f, 1.f};
  auto* under = Widget<engine::Image>(canvas, {180.f, 300.f}, {200.f, 200.f});
  under->color = magenta;
  auto* over = Widget<engine::Image>(canvas, {180.f, 300.f}, {100.f, 100.f});
  over->color = blue;
  // Made first in the hierarchy, but sorted above the other canvas.
  engine::Canvas* top = MakeCanvas("Popup", 5);
  // Being first among the siblings would put the popup underneath if hierarchy order decided, so
  // the yellow check passes through sortingOrder alone.
  top->transform().SetSiblingIndex(0);
  auto* popup = Widget<engine::Image>(top, {180.f, 200.f}, {60.f, 60.f});
  popup->color = yellow;
  Render();
  // The three areas are picked by overlap. This one lies inside blue and above the popup, which
  // ends at y 230; the next shows magenta left of blue; the last straddles magenta's lower edge at
  // y 200, where yellow has to win.
  EXPECT_GT(Share({140.f, 260.f, 80.f, 80.f}, blue), 0.95f);
  EXPECT_GT(Share({90.f, 210.f, 30.f, 30.f}, magenta), 0.95f);
  EXPECT_GT(Share({160.f, 180.f, 40.f, 40.f}, yellow), 0.95f);
  Save("ui_order");
}

// What the loading card's frames warm is not made again when a screen first
// shows it; without the warm-up the first frame that shows it makes it.
TEST(UiPassWarmTest, WarmedSpritesCostTheirFirstFrameNothing) {
  struct Run {
    const char* name;
    bool warm;
    int expectedMade;
  };
  if (!GlContext::Get().ok()) GTEST_SKIP() << GlContext::Get().why();
  // A new renderer for each run keeps pictures made in the warmed run from helping the cold one.
  for (const Run run : {Run{"warmed", true, 0}, Run{"cold", false, 1}}) {
    SCOPED_TRACE(run.name);
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Init());
    engine::AssetCatalogue assets;
    const auto plate = std::make_shared<const engine::Sprite>("sprites/plate", glm::vec2(120.f, 60.f));
    const auto coin = std::make_shared<const engine::Sprite>("sprites/icon_coin", glm::vec2(48.f, 48.f));
    assets.Add<engine::Sprite>(plate);
    assets.Add<engine::Sprite>(coin);
    if (run.warm) {
      EXPECT_TRUE(renderer.Warm(assets, 10.0));
    }

    engine::World world;
    world.setScreenSize({GlContext::kWidth, GlContext::kHeight});
    engine::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<engine::Canvas>()->referenceResolution = {static_cast<float>(GlContext::kWidth),
                                                                 static_cast<float>(GlContext::kHeight)};
    engine::GameObject* o = world.CreateObject("Coin", &root->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {48.f, 48.f};
    o->AddComponent<engine::Image>()->sprite = coin;
    world.Step(1.f / 60.f);
    renderer.Render(world);
    // The plate is in the catalogue but not on the screen, so the cold run makes one picture, the
    // coin. The count belongs to the latest frame: the second Render reads 0 again.
    EXPECT_EQ(renderer.stats().picturesMade, run.expectedMade);
    renderer.Render(world);
    EXPECT_EQ(renderer.stats().picturesMade, 0) << "a picture is made once";
  }
}

TEST(UiPassWarmTest, WarmStopsAtItsBudgetAndGoesOnNextTime) {
  if (!GlContext::Get().ok()) GTEST_SKIP() << GlContext::Get().why();
  GlRenderer renderer;
  ASSERT_TRUE(renderer.Init());
  engine::AssetCatalogue assets;
  for (int i = 0; i < 6; ++i)
    assets.Add<engine::Sprite>(std::make_shared<const engine::Sprite>("sprites/plate_" + std::to_string(i),
                                                                      glm::vec2(400.f, 200.f)));
  // Starts at 1 because the call that returns true ends the loop uncounted. The loop ends only if
  // Warm gets further with each call, even on a budget of 0.
  int calls = 1;
  while (!renderer.Warm(assets, 0.0)) ++calls;
  // No budget still does one piece of work per call: the shader variants and
  // the six pictures, each in a call of its own, then done.
  EXPECT_GT(calls, 6);
  EXPECT_TRUE(renderer.Warm(assets, 0.0));
}

}  // namespace
}  // namespace backends::gl::testing
