// Opening a shop panel: the shipped toy and fridge shop screens, placed from
// their templates in a world with a save store in a temporary folder, shown
// and hidden again. Each opening reloads the owned and chosen models from the
// store (a few small files) and redraws the nine cells; it must stay well
// under a millisecond.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/save_store.h"
#include "game/core/utils.h"
#include "game/game_setup.h"
#include "game/platform/platform.h"

namespace {

struct ShopWorld {
  explicit ShopWorld(const char* screen) {
    game::RegisterGameTypes();
    engine::RegisterEngineAssetKinds(loader.assets());
    if (!loader.LoadLayers() || !loader.LoadAssetFiles()) std::abort();
    std::filesystem::create_directories(folder);
    platform.save = &save;
    platform.prefs = &prefs;
    world.SetService<game::Platform>(&platform);
    // A player half way: four toys and four fridge models owned, two toys chosen.
    save.SaveIntList(game::Utils::KEY_SHOP_TOY, {0, 3, 5, 8});
    save.SaveIntList(game::Utils::KEY_SHOP_TOY_CHOOSE, {0, 5});
    save.SaveIntList(game::Utils::KEY_SHOP_FRIDGE, {0, 2, 4, 6});
    save.SaveInt(game::Utils::KEY_SHOP_FRIDGE_CHOOSE, 4);
    auto parsed = loader.ParseTemplate(screen);
    if (!parsed) std::abort();
    panel = parsed.value()->Instantiate(world);
    world.Step(1.f / 60.f);
  }
  ~ShopWorld() {
    world.DestroyImmediate(panel);
    world.SetService<game::Platform>(nullptr);
    std::filesystem::remove_all(folder);
  }

  engine::ContentLoader loader{TIDYSHELF_SOURCE_DIR "/content"};
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tidyshelf_shop_bench_" + std::to_string(::getpid()));
  engine::SaveStore save{folder};
  engine::PreferenceStore prefs{folder};
  game::Platform platform;
  engine::World world;
  engine::GameObject* panel = nullptr;
};

void OpenAndClose(benchmark::State& state, const char* screen) {
  ShopWorld w(screen);
  for (auto _ : state) {
    w.panel->SetActive(true);
    w.panel->SetActive(false);
  }
}

void BM_OpenToyShop(benchmark::State& state) {
  OpenAndClose(state, "templates/ui_shop_toy");
}
void BM_OpenFridgeShop(benchmark::State& state) {
  OpenAndClose(state, "templates/ui_shop_fridge");
}

BENCHMARK(BM_OpenToyShop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenFridgeShop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
