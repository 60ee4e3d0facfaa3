// A screenshot after a replay: the picture is the game as the replay left it.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "app/modes/game_modes.h"
#include "app/replay/replay.h"
#include "engine/render/mesh_renderer.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/touch_points.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Renders a screenshot from the state a callback leaves the game in, then looks for the placed
// item in the picture. The callback runs the replay on the runtime RunScreenshot hands it and
// passes out, through captured variables, the pixel to look at and the item's material colour. Its
// return value decides the rest: 0 goes with a written picture, while the second test's 3 comes
// back as the exit code and leaves no file.
class ReplayScreenshot : public ::testing::Test {
 protected:
  app::LaunchOptions Launch() const {
    app::LaunchOptions o;
    o.runtime.contentDir = (fs::path(TIDYSHELF_SOURCE_DIR) / "content").string();
    o.runtime.dataDir = folder.path() / "data";
    o.runtime.screenSize = {270, 480};
    return o;
  }
  engine::testing::TempFolder folder;
};

TEST_F(ReplayScreenshot, PictureShowsTheItemsTheReplayPlaced) {
  auto script = app::LoadReplay(fs::path(TIDYSHELF_SOURCE_DIR) / "tests/game/e2e/replays/first_level.json");
  ASSERT_TRUE(script) << script.message();
  const std::string png = (folder.path() / "after.png").string();
  glm::vec2 cell{0.f};
  engine::Color itemColour{};
  const int code = app::RunScreenshot(Launch(), {.file = png}, nullptr, [&](app::GameRuntime& rt) {
    auto state = app::RunReplay(script.value(), rt.world(), rt.input(), rt.content());
    if (!state) return 1;
    // The top of what fills the first basket's middle cell at the back.
    const game::Basket& b = *rt.world().FindObjectsOfType<game::Basket>(true)[0];
    // Column 1 at the greatest depth index; in the first level's 3x2 basket that is cell [1, 1].
    const glm::ivec2 back{1, b.depth - 1};
    cell = game::touch::AimAt(rt.world(), game::touch::StackTop(b, back));
    const game::Grid& g = b.GetGrid(back.x, back.y);
    // An empty cell has no item to look for; code 2 sets this apart from a failed replay, which
    // gives 1.
    if (g.height == 0) return 2;
    // The main colour of the item that fills that cell, as its model is drawn.
    for (const auto* item : b.GetPlaceableObjectsParent()->GetComponentsInChildren<game::PlaceableObject>()) {
      const auto& block = item->GetAssociatedGridElement();
      if (!block) continue;
      // An item may cover several cells, so its whole block is searched, by address, for this
      // exact Grid.
      for (const auto& column : *block)
        for (const auto& c : column)
          if (c.get() == &g)
            if (const auto* model = item->normalModel->GetComponentInChildren<engine::MeshRenderer>())
              itemColour = model->material(0)->color;
    }
    return state.value()["baskets"][0]["items"].empty() ? 1 : 0;
  });
  ASSERT_EQ(code, 0) << "the replay failed or placed nothing";

  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << png;
  EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(270, 480));
  // Pixels of the item's own hue and saturation: the basket is a paler
  // straw colour, the wall and the shelf are pastel, the trays far below.
  const auto hueOf = [](float r, float g, float b, float& saturation) {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    saturation = mx > 0.f ? (mx - mn) / mx : 0.f;
    // Greys have no hue, and the division below needs a spread above zero.
    if (mx - mn < 1e-4f) return 0.f;
    float h = mx == r ? (g - b) / (mx - mn) : mx == g ? 2.f + (b - r) / (mx - mn) : 4.f + (r - g) / (mx - mn);
    return h < 0.f ? h * 60.f + 360.f : h * 60.f;
  };
  float itemSaturation = 0.f;
  const float itemHue = hueOf(itemColour.r, itemColour.g, itemColour.b, itemSaturation);
  ASSERT_GT(itemSaturation, 0.4f) << "the item's colour is too pale to be told from the scene";
  int matching = 0;
  // Covers a window of 51 by 51 pixels around the aimed cell; the bounds check drops what falls
  // outside the picture.
  for (int y = static_cast<int>(cell.y) - 25; y <= static_cast<int>(cell.y) + 25; ++y)
    for (int x = static_cast<int>(cell.x) - 25; x <= static_cast<int>(cell.x) + 25; ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      // The aimed pixel counts rows from the bottom and the PNG from the top, so at height 480 a y
      // of 0 reads row 479.
      const stbi_uc* p = pixels + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
      float saturation = 0.f;
      const float hue = hueOf(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, saturation);
      // Takes the shorter way round the hue circle: 355 and 5 are 10 apart, not 350, and so match.
      const float apart = std::min(std::abs(hue - itemHue), 360.f - std::abs(hue - itemHue));
      matching += apart < 12.f && saturation > 0.35f ? 1 : 0;
    }
  EXPECT_GT(matching, 40) << "no items show around the basket at " << cell.x << ", " << cell.y;
  stbi_image_free(pixels);
}

TEST_F(ReplayScreenshot, FailedPlayWritesNoPicture) {
  const std::string png = (folder.path() / "none.png").string();
  EXPECT_EQ(app::RunScreenshot(Launch(), {.file = png}, nullptr, [](app::GameRuntime&) { return 3; }), 3);
  EXPECT_FALSE(fs::exists(png));
}

}  // namespace
