// Content costs of a level-sized template: 200 objects (a root, 20 shelves of
// 9 items each) with colliders and mesh renderers naming shipped assets.
// Parsing the text, instantiating the parsed template and destroying the copy
// are measured apart, as a level build pays the first once and the others on
// every level.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/alloc_counter.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace {

// Measures the parse, instantiate and destroy steps of one generated JSON level. The benchmarks
// share a single loader and text, built on first use, and each parses through the same helper. The
// parse benchmark does so on every iteration; the other two parse once before their loop and then
// reuse the template, creating and destroying one copy per iteration with the clock stopped for
// the half they don't measure.
std::string LevelTemplateText() {
  using nlohmann::json;
  const char* items[] = {"materials/item_red",    "materials/item_orange", "materials/item_yellow",
                         "materials/item_green",  "materials/item_teal",   "materials/item_blue",
                         "materials/item_purple", "materials/item_pink"};
  json shelves = json::array();
  for (int i = 0; i < 20; ++i) {
    json children = json::array();
    for (int j = 0; j < 9; ++j) {
      // Nine items fill a 3 x 3 grid. For j = 5 the position is x = 2, z = 1, the turn is 90
      // degrees and the mesh is the duck, as j is odd. The first material is items[(i + j) % 8],
      // so each shelf starts one colour later than the one before.
      children.push_back({
          {"name", "Item"},
          {"layer", "PlaceableObject"},
          {"position", {j % 3, 0, j / 3}},
          {"rotation", {0, 90 * (j % 4), 0}},
          {"components",
           {{{"type", "BoxCollider"}, {"center", {0, 0.5, 0}}, {"size", {1, 1, 1}}},
            {{"type", "MeshRenderer"},
             {"mesh", j % 2 ? "meshes/toy_duck" : "meshes/box"},
             {"materials", {items[(i + j) % 8], "materials/toy_black", "materials/toy_white"}}}}},
      });
    }
    shelves.push_back({
        {"name", "Basket"},
        {"layer", "Basket"},
        {"position", {i * 4, 1.5, 0}},
        {"components",
         {{{"type", "BoxCollider"}, {"size", {3, 2, 3}}},
          {{"type", "MeshRenderer"},
           {"mesh", "meshes/basket_3x3"},
           {"materials", {"materials/basket_wood"}}}}},
        {"children", children},
    });
  }
  return json{{"template", {{"name", "Level"}, {"children", shelves}}}}.dump();
}

// The loader and the text are members with initializers, so both exist before the constructor body
// uses the loader. A failed load aborts, as no benchmark could give a meaningful figure without
// the assets.
struct Fixture {
  Fixture() {
    engine::RegisterEngineTypes();
    engine::RegisterEngineAssetKinds(loader.assets());
    if (!loader.LoadLayers() || !loader.LoadAssetFiles()) std::abort();
  }
  engine::ContentLoader loader{TIDYSHELF_SOURCE_DIR "/content"};
  const std::string text = LevelTemplateText();
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

std::shared_ptr<const engine::Template> Parse(Fixture& f) {
  auto parsed = f.loader.ParseTemplateText(f.text, "bench_level.json");
  if (!parsed) std::abort();
  return parsed.value();
}

void BM_ParseTemplate200(benchmark::State& state) {
  Fixture& f = Shared();
  // Read after Shared(), so the fixture's own setup is left out of the count.
  const long long before = bench::Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(Parse(f));
  state.counters["allocs"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}
BENCHMARK(BM_ParseTemplate200)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate200(benchmark::State& state) {
  Fixture& f = Shared();
  auto tmpl = Parse(f);
  engine::World world;
  long long allocs = 0;
  for (auto _ : state) {
    // Counted around Instantiate alone: one difference over the whole loop would also take in what
    // the destruction allocates.
    const long long before = bench::Allocations();
    engine::GameObject* root = tmpl->Instantiate(world);
    allocs += bench::Allocations() - before;
    state.PauseTiming();
    // Destroying each copy keeps the world from growing, so later iterations start from the same
    // state.
    world.DestroyImmediate(root);
    state.ResumeTiming();
  }
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InstantiateTemplate200)->Unit(benchmark::kMicrosecond);

void BM_DestroyInstance200(benchmark::State& state) {
  Fixture& f = Shared();
  auto tmpl = Parse(f);
  engine::World world;
  for (auto _ : state) {
    // The clock runs only for DestroyImmediate; every iteration needs a fresh copy to destroy.
    state.PauseTiming();
    engine::GameObject* root = tmpl->Instantiate(world);
    state.ResumeTiming();
    world.DestroyImmediate(root);
  }
}
BENCHMARK(BM_DestroyInstance200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
