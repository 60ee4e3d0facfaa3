// The offscreen screenshot run, on a small content folder of the test's own.
#include "app/modes/game_modes.h"

#include <filesystem>

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/log/log.h"
#include "tests/app/small_content.h"

namespace {

namespace fs = std::filesystem;

class GameModesTest : public app::testing::SmallContent {
 protected:
  app::LaunchOptions Launch(glm::ivec2 size) const {
    app::LaunchOptions o;
    o.runtime = Options(size);
    return o;
  }
};

TEST_F(GameModesTest, ScreenshotWritesTheLastFrameAtTheAskedSize) {
  folder.Write("content/scenes/build.json", R"(["scenes/shot"])");
  const std::string png = (folder.path() / "shot.png").string();
  app::FrameTimes times;
  engine::LogCapture log;
  ASSERT_EQ(app::RunScreenshot(Launch({180, 320}), {.file = png, .frames = 3}, &times), 0);
  EXPECT_TRUE(log.Contains("mean frame"));
  EXPECT_GT(times.startupSeconds, 0.0);
  EXPECT_GT(times.meanFrameSeconds, 0.0);

  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << png;
  EXPECT_EQ(w, 180);
  EXPECT_EQ(h, 320);
  auto at = [&](int x, int y) {
    const stbi_uc* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
    return glm::ivec3(p[0], p[1], p[2]);
  };
  // The box fills the middle, the background the corner: a frame read after
  // it was presented (or never drawn) is one flat colour.
  const glm::ivec3 middle = at(w / 2, h / 2), corner = at(2, 2);
  EXPECT_GT(middle.x, middle.y + 40) << "the red box is not in the middle";
  EXPECT_GT(corner.y, 150) << "the background is not pale";
  stbi_image_free(pixels);
}

TEST_F(GameModesTest, ScreenshotWithoutScenesFails) {
  engine::LogCapture log;
  EXPECT_NE(app::RunScreenshot(Launch({90, 160}), {.file = (folder.path() / "x.png").string(), .frames = 1}),
            0);
  EXPECT_TRUE(log.Contains("scenes/build.json"));
  EXPECT_FALSE(fs::exists(folder.path() / "x.png"));
}

}  // namespace
