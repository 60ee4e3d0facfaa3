// The contact sheet: one tile per grocery, toy and shelf unit of the content
// folder, each kind starting a row, numbered models in number order.
#include "app/modes/contact_sheet.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "tests/engine/storage/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Builds a cut-down content folder out of shipped models, renders its contact sheet to a PNG and
// checks the picture by colour. Templates are copied under new names, so where the orange, apple,
// duck and car land shows whether the tiles follow the file names. The picture is decoded once,
// and both the hue counts and the comparison of the unit's tile with an empty one read that buffer
// until it is freed.
TEST(ContactSheet, EveryModelInATileEachKindOnARowOfItsOwn) {
  engine::testing::TempFolder folder;
  const fs::path shipped = fs::path(TIDYSHELF_SOURCE_DIR) / "content";
  const fs::path content = folder.path() / "content";
  fs::create_directories(content / "templates");
  fs::copy(shipped / "assets", content / "assets");
  fs::copy_file(shipped / "layers.json", content / "layers.json");
  const auto copy = [&](const char* from, const char* to) {
    fs::copy_file(shipped / "templates" / from, content / "templates" / to);
  };
  // The apple gets the later name and the orange the earlier one, so an order by name puts the
  // orange in column 0. Having toy_10 beside toy_2 tells number order from text order, where "10"
  // would sort before "2".
  copy("grocery_apple.json", "grocery_b.json");
  copy("grocery_orange.json", "grocery_a.json");
  copy("toy_0.json", "toy_2.json");   // the duck: yellow
  copy("toy_1.json", "toy_10.json");  // the car: red
  copy("shelf_unit_0.json", "shelf_unit_0.json");

  app::LaunchOptions options;
  options.runtime.contentDir = content.string();
  const std::string png = (folder.path() / "sheet.png").string();
  ASSERT_EQ(app::RunContactSheet(options, png), 0);

  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  constexpr int kTile = 240;
  EXPECT_EQ(w, 10 * kTile);
  EXPECT_EQ(h, 3 * kTile);  // groceries, toys, units
  // Counts the tile's pixels of a hue (degrees) with some colour in them.
  const auto count = [&](int column, int row, float hue) {
    int hits = 0;
    for (int y = row * kTile; y < (row + 1) * kTile; y += 2)
      for (int x = column * kTile; x < (column + 1) * kTile; x += 2) {
        const stbi_uc* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
        const float r = p[0] / 255.f, g = p[1] / 255.f, b = p[2] / 255.f;
        const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
        // Near-greys are skipped, which also keeps the divisions below from a zero spread.
        if (mx - mn < 0.35f) continue;
        float hh = mx == r   ? (g - b) / (mx - mn)
                   : mx == g ? 2.f + (b - r) / (mx - mn)
                             : 4.f + (r - g) / (mx - mn);
        hh = hh < 0.f ? hh * 60.f + 360.f : hh * 60.f;
        // Hue is a circle: 354 against 2 differs by 352 one way and 8 the other, so it counts as
        // red.
        const float d = std::min(std::abs(hh - hue), 360.f - std::abs(hh - hue));
        hits += d < 14.f;
      }
    return hits;
  };
  EXPECT_GT(count(0, 0, 30.f), 200) << "the orange (grocery_a) first";
  EXPECT_GT(count(1, 0, 2.f), 200) << "then the apple (grocery_b)";
  EXPECT_GT(count(0, 1, 50.f), 200) << "toy 2, the duck, before toy 10";
  EXPECT_GT(count(1, 1, 2.f), 200) << "toy 10, the car";
  // The unit is pale; its tile differs from an empty one.
  int unit = 0, empty = 0;
  for (int y = 2 * kTile; y < 3 * kTile; y += 2)
    for (int x = 0; x < kTile; x += 2) {
      const stbi_uc* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
      // The same spot five columns to the right, in a tile no unit fills, since only one was
      // copied.
      const stbi_uc* q = pixels + (static_cast<size_t>(y) * w + x + 5 * kTile) * 4;
      unit += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
      empty += q[0] != pixels[(static_cast<size_t>(2 * kTile) * w + 5 * kTile) * 4];
    }
  EXPECT_GT(unit, 1000);
  EXPECT_EQ(empty, 0) << "a row ends in the tiles' plain ground";
  stbi_image_free(pixels);
}

}  // namespace
