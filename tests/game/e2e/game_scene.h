// The shipped game scene, loaded headless from content/ as the game loads it:
// every component type registered, layers and assets read, the build list
// installed and the game scene (index 1) built. Sounds go to a backend that
// records which clips were started. Header-only so that other test programs
// (the replay tests) can build the same scene.
//
//   class MyTest : public game::testing::GameScene {};
//   TEST_F(MyTest, X) { Load(); input.SetPointer(true, Pixel(somePoint)); Frame(); ... }
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_2d.h"
#include "engine/ui/rect_transform.h"
#include "game/game_setup.h"
#include "game/screens/ui_manager.h"
#include "tests/game/fixture/game_fixture.h"

namespace game::testing {

// Keeps the names of the clips started, in order.
class RecordingAudio : public engine::AudioBackend {
 public:
  void Play(engine::AudioSource&, const engine::AudioClip& clip, bool, float) override {
    played.push_back(clip.name());
  }
  void PlayOneShot(engine::AudioSource&, const engine::AudioClip& clip, float) override {
    played.push_back(clip.name());
  }
  void Stop(engine::AudioSource&) override {}
  bool IsPlaying(const engine::AudioSource&) const override { return false; }

  int Count(const std::string& clip) const {
    int n = 0;
    for (const std::string& p : played) n += p == clip;
    return n;
  }
  std::vector<std::string> played;
};

class GameScene : public GameFixture {
 protected:
  GameScene() {
    world.SetService<engine::AudioBackend>(&audio);
    world.setScreenSize({540, 960});
  }
  ~GameScene() override {
    // The scene goes first, while the backend and the loader are still here.
    world.Clear();
    world.SetService<engine::AudioBackend>(nullptr);
  }

  // Builds the game scene; its first frame builds the level that the stored
  // counters choose (level_01 on a fresh store).
  void Load() {
    Prepare();
    if (::testing::Test::HasFatalFailure()) return;
    world.LoadSceneNow(1);
    Frames(2);
  }
  // Types, layers, assets and the build list, with no scene loaded yet.
  void Prepare() {
    RegisterGameTypes();
    engine::RegisterEngineAssetKinds(content.assets());
    RegisterGameAssetKinds(content);
    ASSERT_TRUE(content.LoadLayers().ok());
    auto assets = content.LoadAssetFiles();
    ASSERT_TRUE(assets.ok()) << assets.message();
    auto list = content.InstallBuildList(world);
    ASSERT_TRUE(list.ok()) << list.message();
    ASSERT_GE(world.sceneCount(), 2);
  }

  // A touch at a screen point: pressed for one frame, held `hold` more,
  // released in the next.
  void Touch(glm::vec2 px, int hold = 0) {
    input.SetPointer(true, px);
    Frame();
    Frames(hold);
    input.SetPointer(false, px);
    Frame();
  }

  // The pixel where a world point appears through the main camera.
  glm::vec2 Pixel(const glm::vec3& p) const {
    const glm::vec3 px = engine::Camera::main(world)->WorldToScreenPoint(p);
    return {px.x, px.y};
  }
  // The middle of an interface widget.
  static glm::vec2 Pixel(const engine::GameObject& widget) {
    const engine::Quad q = widget.GetComponent<engine::RectTransform>()->GetWorldCorners();
    return q.Bounds().center();
  }

  engine::EventSystem events{world};
  engine::Physics2D physics2d{world};
  engine::ContentLoader content;
  RecordingAudio audio;
};

}  // namespace game::testing
