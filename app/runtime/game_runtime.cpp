/*
 * Wires the world, the stores, the platform record and the content loader to one another in the
 * constructor, and leaves everything that can be refused to Start. Start reads the deployment
 * settings, then layers, asset files and the build list, and ends with scene 0 loaded, so the
 * world has a scene to step only after it succeeds. Platform and world are handed the addresses of
 * members, which ties them to this one object.
 */
#include "app/runtime/game_runtime.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/engine_assets.h"
#include "engine/log/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/json_file.h"
#include "game/game_setup.h"

namespace app {

namespace {

// Runs in the initialiser list, so the folder is created before both stores are opened on it. A
// creation error goes to ec instead of throwing.
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& dir) {
  std::filesystem::path folder = engine::DataFolder(dir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace

GameRuntime::GameRuntime(const RuntimeOptions& options)
    : buildList_(options.buildList),
      dataFolder_(ResolveDataFolder(options.dataDir)),
      save_(dataFolder_),
      prefs_(dataFolder_),
      content_(options.contentDir) {
  platform_.save = &save_;
  platform_.prefs = &prefs_;
  platform_.haptics = options.haptics;
  world_.random().Seed(options.seed);
  world_.SetService<game::Platform>(&platform_);
  // The level manager reads the generated pack's levels when they are played.
  world_.SetService<engine::ContentLoader>(&content_);
  if (options.audio) world_.SetService<engine::AudioBackend>(options.audio);
  world_.setScreenSize(options.screenSize);
  services_ = std::make_unique<backends::local::LocalServices>(
      world_,
      backends::local::LocalServicesOptions{
          options.ads, options.offline, options.remoteConfig, dataFolder_, {}, options.fromNotification});
  services_->Install(platform_);
  // Assigned after Install, so this choice of opener is the one that stands.
  platform_.urlOpener = options.urlOpener ? options.urlOpener : &recordedLinks_;
  deploymentFile_ = options.deployment;
  // An explicit option wins, then the environment variable, then the content folder. A variable
  // that is set but empty counts as unset.
  if (deploymentFile_.empty()) {
    if (auto env = game::DeploymentSettings::ProcessEnvironment("TIDYSHELF_DEPLOYMENT"); env && !env->empty())
      deploymentFile_ = *env;
    else
      deploymentFile_ = content_.root() + "/deployment.json";
  }
}

GameRuntime::~GameRuntime() {
  // The scene goes first, with its destroy hooks, while the services those
  // reach (the clock, the stores) are still here.
  world_.Clear();
}

engine::Result<> GameRuntime::Start() {
  game::RegisterGameTypes();
  auto settings =
      game::DeploymentSettings::Load(deploymentFile_, game::DeploymentSettings::ProcessEnvironment);
  if (!settings) {
    engine::log::Error("{}", settings.message());
    return settings.error();
  }
  // Moved into the member first, since the platform keeps a pointer and the local result ends with
  // Start.
  deployment_ = std::move(settings.value());
  platform_.deployment = &deployment_;
  engine::RegisterEngineAssetKinds(content_.assets());
  game::RegisterGameAssetKinds(content_);
  if (auto r = content_.LoadLayers(); !r) return r.error();
  if (auto r = content_.LoadAssetFiles(); !r) return r.error();
  // Logs the errors raised in Start itself; those coming back from the loader are passed on
  // without a second log here.
  const auto refuse = [](engine::ContentError e) {
    engine::log::Error("{}", e.what());
    return e;
  };
  if (!std::filesystem::exists(content_.PathOf(buildList_)))
    return refuse(engine::ContentError(content_.DisplayOf(buildList_), {}, {},
                                       "scene list not found in " + content_.root()));
  if (auto r = content_.InstallBuildList(world_, buildList_); !r) return r.error();
  if (world_.sceneCount() == 0)
    return refuse(engine::ContentError(content_.DisplayOf(buildList_), {}, {}, "lists no scene"));
  world_.LoadSceneNow(0);
  // A refusal of scene 0 is read from the loader, not from the load call.
  if (const auto& refused = content_.refusedScene()) return *refused;
  return {};
}

// Looks only at .json files directly in the assets folder; a folder that cannot be opened yields
// an empty list. Entry "pop" under "clips" is looked up as "clips/pop", and names without a loaded
// clip are left out, so call this after Start.
std::vector<std::shared_ptr<const engine::AudioClip>> GameRuntime::DeclaredClips() {
  std::vector<std::shared_ptr<const engine::AudioClip>> clips;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(content_.root() + "/assets", ec)) {
    if (entry.path().extension() != ".json") continue;
    const engine::JsonRead read = engine::ReadJsonFile(entry.path(), engine::kContentJson);
    const nlohmann::json& doc = read.value;
    if (!doc.is_object()) continue;
    for (const char* section : {"audio", "clips"}) {
      auto it = doc.find(section);
      if (it == doc.end() || !it->is_object()) continue;
      for (const auto& [name, props] : it->items())
        if (auto clip = content_.assets().Find<engine::AudioClip>(std::string(section) + "/" + name))
          clips.push_back(clip);
    }
  }
  return clips;
}

}  // namespace app
