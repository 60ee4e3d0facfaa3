// The game's start-up shared by every mode, and the offscreen screenshot run,
// on a small content folder of the test's own.
#include "backends/sdl/game_modes.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The shipped layers and assets, with a one-scene build list: a camera in
// front of a red box on a pale background.
class GameModesTest : public ::testing::Test {
 protected:
  GameModesTest() {
    const fs::path shipped = fs::path(TIDYSHELF_SOURCE_DIR) / "content";
    fs::create_directories(content() / "scenes");
    fs::copy(shipped / "layers.json", content() / "layers.json");
    fs::copy(shipped / "assets", content() / "assets", fs::copy_options::recursive);
    folder.Write("content/assets/test_materials.json",
                 R"({ "materials": { "test_red": { "color": "#E02020" } } })");
    folder.Write("content/scenes/shot.json", R"({ "objects": [
      { "name": "Camera", "position": [0, 0.5, -4],
        "components": [ { "type": "Camera", "backgroundColor": "#F0F0F0" } ] },
      { "name": "Sun", "rotation": [50, 30, 0], "components": [ { "type": "Light" } ] },
      { "name": "Box", "scale": [1.5, 1.5, 1.5],
        "components": [ { "type": "MeshRenderer", "mesh": "meshes/box", "materials": ["materials/test_red"] } ] }
    ] })");
  }
  fs::path content() const { return folder.path() / "content"; }
  sdl::LaunchOptions Launch(glm::ivec2 size) const {
    sdl::LaunchOptions o;
    o.runtime.contentDir = content().string();
    o.runtime.dataDir = folder.path() / "data";
    o.runtime.screenSize = size;
    return o;
  }

  engine::testing::TempFolder folder;
};

TEST_F(GameModesTest, RuntimeLoadsSceneZeroWithItsServices) {
  folder.Write("content/scenes/build.json", R"(["scenes/shot"])");
  sdl::GameRuntime runtime(Launch({540, 960}).runtime);
  ASSERT_TRUE(runtime.Start()) << "see the log";
  EXPECT_EQ(runtime.world().activeSceneIndex(), 0);
  EXPECT_NE(engine::Camera::main(runtime.world()), nullptr);
  EXPECT_EQ(runtime.world().screenSize(), glm::ivec2(540, 960));
  EXPECT_EQ(game::Platform::Of(runtime.world()), &runtime.platform());
  EXPECT_NE(runtime.platform().save, nullptr);
  EXPECT_TRUE(fs::is_directory(folder.path() / "data"));
  EXPECT_FALSE(runtime.DeclaredClips().empty()) << "the shipped audio clips were not found";
}

TEST_F(GameModesTest, MissingBuildListIsOneLineNamingTheFile) {
  sdl::GameRuntime runtime(Launch({540, 960}).runtime);
  const auto started = runtime.Start();
  ASSERT_FALSE(started);
  EXPECT_NE(started.message().find("scenes/build.json"), std::string::npos) << started.message();
  EXPECT_EQ(started.message().find('\n'), std::string::npos);
  EXPECT_TRUE(runtime.world().roots().empty());
}

TEST_F(GameModesTest, ScreenshotWritesTheLastFrameAtTheAskedSize) {
  folder.Write("content/scenes/build.json", R"(["scenes/shot"])");
  const std::string png = (folder.path() / "shot.png").string();
  sdl::FrameTimes times;
  engine::LogCapture log;
  ASSERT_EQ(sdl::RunScreenshot(Launch({180, 320}), {.file = png, .frames = 3}, &times), 0);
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
  EXPECT_NE(sdl::RunScreenshot(Launch({90, 160}), {.file = (folder.path() / "x.png").string(), .frames = 1}),
            0);
  EXPECT_TRUE(log.Contains("scenes/build.json"));
  EXPECT_FALSE(fs::exists(folder.path() / "x.png"));
}

}  // namespace
