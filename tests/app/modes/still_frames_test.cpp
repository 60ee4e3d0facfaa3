// Frames the world calls still really are: over a played level, every frame
// whose visual version is that of the last picture drawn draws the same
// picture again, pixel for pixel.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "app/modes/game_modes.h"
#include "app/replay/replay.h"
#include "backends/gl/gl_renderer.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr glm::ivec2 kScreen{180, 320};

// Draws every frame at the end of its step and compares the still ones with
// the picture last drawn for a new version.
class StillFrameCheck : public engine::FrameSystem {
 public:
  StillFrameCheck(engine::World& world, backends::gl::GlRenderer& renderer)
      : world_(world), renderer_(renderer) {
    world_.AddSystem(this);
  }
  ~StillFrameCheck() override { world_.RemoveSystem(this); }
  StillFrameCheck(const StillFrameCheck&) = delete;
  StillFrameCheck& operator=(const StillFrameCheck&) = delete;

  void OnFramePhase(engine::FramePhase phase) override {
    if (phase != engine::FramePhase::Render) return;
    renderer_.Render(world_);
    std::vector<uint8_t> pixels = renderer_.ReadPixels(kScreen.x, kScreen.y);
    if (!drawn_ || world_.visualVersion() != version_) {
      drawn_ = true;
      version_ = world_.visualVersion();
      shown_ = std::move(pixels);
      ++changed;
      return;
    }
    ++still;
    if (pixels != shown_) {
      ++missed;
      if (firstMissed < 0) firstMissed = world_.time().frameCount();
    }
  }

  int changed = 0, still = 0, missed = 0;
  int64_t firstMissed = -1;

 private:
  engine::World& world_;
  backends::gl::GlRenderer& renderer_;
  bool drawn_ = false;
  uint64_t version_ = 0;
  std::vector<uint8_t> shown_;
};

TEST(StillFrames, APlayedLevelLooksAsDrawnInEveryStillFrame) {
  engine::testing::TempFolder folder;
  app::LaunchOptions launch;
  launch.runtime.contentDir = (fs::path(TIDYSHELF_SOURCE_DIR) / "content").string();
  launch.runtime.dataDir = folder.path() / "data";
  launch.runtime.screenSize = kScreen;
  auto script = app::LoadReplay(fs::path(TIDYSHELF_SOURCE_DIR) / "tests/game/e2e/replays/first_level.json");
  ASSERT_TRUE(script) << script.message();
  int changed = 0, still = 0, missed = 0;
  int64_t firstMissed = -1;
  const int code = app::RunScreenshot(
      launch, {.file = (folder.path() / "end.png").string()}, nullptr, [&](app::GameRuntime& rt) {
        backends::gl::GlRenderer renderer;
        if (!renderer.Init()) return 3;
        renderer.SetContentRoot(rt.content().root());
        StillFrameCheck c(rt.world(), renderer);
        auto state = app::RunReplay(script.value(), rt.world(), rt.input(), rt.content());
        // The level's end plays on untouched: coins, screens, the pointer.
        for (int i = 0; i < 240; ++i) rt.world().Step(1.f / 60.f);
        changed = c.changed, still = c.still, missed = c.missed;
        firstMissed = c.firstMissed;
        return state ? 0 : 1;
      });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(missed, 0) << "first at frame " << firstMissed;
  EXPECT_GT(still, 0) << "nothing came to rest (" << changed << " frames changed)";
}

}  // namespace
