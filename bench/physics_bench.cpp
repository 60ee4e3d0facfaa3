// Ray cast cost: one cast through 64 rotated, scaled boxes (an 8 x 8 shelf of
// baskets), as the interaction controller does every frame of a stroke.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"

namespace {

// Casts one fixed ray at a grid of box colliders and reports time and allocations per cast. The
// boxes hang under a shelf that is itself rotated and unevenly scaled, so their world placement
// combines both transforms. The scene is built before the counter is read, and the world is never
// stepped.
void BM_RaycastAgainst64Boxes(benchmark::State& state) {
  engine::World world;
  engine::GameObject* shelf = world.CreateObject("shelf");
  shelf->transform().setLocalEulerAngles({10, 20, 0});
  shelf->transform().setLocalScale({1.5f, 1, 0.8f});
  for (int i = 0; i < 64; ++i) {
    engine::GameObject* o = world.CreateObject("box", &shelf->transform());
    // Columns and rows run from -7 to 7 in steps of 2: i = 10 gives x = -3, y = -5.
    o->transform().setLocalPosition(
        {static_cast<float>(i % 8) * 2.f - 7.f, static_cast<float>(i / 8) * 2.f - 7.f, 20});
    o->transform().setLocalEulerAngles({0, static_cast<float>(i) * 5.f, 0});
    o->AddComponent<engine::BoxCollider>()->size = {1.5f, 1.f, 1.5f};
  }
  const engine::Ray ray{{0.3f, 0.2f, 0}, glm::normalize(glm::vec3(0.05f, 0.02f, 1))};
  const long long before = bench::Allocations();
  int hits = 0;
  for (auto _ : state) {
    auto hit = engine::Physics::Raycast(world, ray, 100.f);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["allocs_per_cast"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  // 1 if at least one cast hit, 0 if all missed.
  state.counters["hit"] = hits > 0 ? 1 : 0;
}
BENCHMARK(BM_RaycastAgainst64Boxes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
