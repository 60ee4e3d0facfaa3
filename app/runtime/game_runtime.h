// Everything a running game needs besides its window: the world and its
// frame systems, the stores in the data folder, the platform services, the
// registered component types, the content and the first scene. Every mode of
// the game (window, screenshot, replay) and the frame benchmark start from
// one of these; it needs no window, renderer or sound device.
//
//   app::GameRuntime runtime({.dataDir = dir, .haptics = &haptics, .audio = audio.get()});
//   if (auto started = runtime.Start(); !started) { log::Error("{}", started.message()); return 1; }
//   runtime.world().Step(1.f / 60.f);
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backends/local/local_services.h"
#include "backends/local/recording_url_opener.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/content_loader.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/save_store.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_2d.h"
#include "game/platform/deployment_settings.h"
#include "game/platform/haptics.h"
#include "game/platform/platform.h"

namespace app {

struct RuntimeOptions {
  std::optional<std::filesystem::path> dataDir;  // empty: engine::DataFolder's default
  std::string contentDir;                        // empty: engine::ContentLoader's default
  glm::ivec2 screenSize{540, 960};
  game::Haptics* haptics = nullptr;       // optional; must outlive the runtime
  engine::AudioBackend* audio = nullptr;  // optional; must outlive the runtime
  std::string buildList = "scenes/build";
  // The outside services' local stand-ins: --ads, --offline, --remote-config.
  // Headless runs, tests and replays keep the default "none" (no ad is ever
  // ready), so that they play out the same every time.
  backends::local::AdsMode ads = backends::local::AdsMode::None;
  bool offline = false;
  std::optional<std::filesystem::path> remoteConfig;
  // The deployment settings file; empty: $TIDYSHELF_DEPLOYMENT, else
  // deployment.json in the content folder.
  std::filesystem::path deployment;
  // How links open; without one (headless) they are recorded, not opened.
  game::UrlOpener* urlOpener = nullptr;  // optional; must outlive the runtime
  // --from-notification: the game starts as if opened from a reminder.
  bool fromNotification = false;
  // The seed of the world's random numbers (the first toy, the first fridge,
  // the badge's fridge, the background...). Tests, replays and tools keep the
  // fixed default so that they play out the same every time; the window and
  // the browser draw a fresh one from the system's entropy at start-up.
  uint32_t seed = engine::Random::kDefaultSeed;
};

class GameRuntime {
 public:
  explicit GameRuntime(const RuntimeOptions& options);
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  // Resets the game's class-level state, reads the deployment settings,
  // registers the component types, reads layers and asset files, installs the
  // build list and loads scene 0. The error names the file (and key) at fault;
  // it has been logged (once), so callers only stop.
  engine::Result<> Start();

  // The audio clips that the asset files declare, for a mixer to prepare.
  std::vector<std::shared_ptr<const engine::AudioClip>> DeclaredClips();

  engine::World& world() { return world_; }
  engine::Input& input() { return input_; }
  engine::ContentLoader& content() { return content_; }
  game::Platform& platform() { return platform_; }
  backends::local::LocalServices& services() { return *services_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  // The links asked for when no opener was given.
  const std::vector<std::string>& recordedLinks() const { return recordedLinks_.opened; }

 private:
  std::string buildList_;
  std::filesystem::path dataFolder_;
  engine::SaveStore save_;
  engine::PreferenceStore prefs_;
  backends::local::RecordingUrlOpener recordedLinks_;
  game::Platform platform_;
  // The loader outlives the world: the world's build list calls into it.
  engine::ContentLoader content_;
  engine::World world_;
  // Frame systems after the world, so they unhook from it before it dies.
  engine::Input input_{world_};
  engine::EventSystem events_{world_};
  engine::Physics2D physics2d_{world_};
  engine::TweenManager tweens_{world_};
  std::filesystem::path deploymentFile_;
  game::DeploymentSettings deployment_;
  // After the world's systems: the stand-ins draw and post through them.
  std::unique_ptr<backends::local::LocalServices> services_;
};

// Plays on a started runtime (a replay, say) and returns an exit code, 0 when
// the run goes on.
using PlayOnRuntime = std::function<int(GameRuntime&)>;

}  // namespace app
