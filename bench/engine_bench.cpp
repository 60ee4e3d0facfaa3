// Engine core costs: a frame of many behaviours, building and destroying a
// hierarchy, and advancing running tweens.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/scene/world.h"

namespace {

class Empty : public engine::Component {
 protected:
  void Update() override {}
};

void BM_FrameOf1000Components(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 1000; ++i) world.CreateObject("o")->AddComponent<Empty>();
  world.Step(0.016f);  // first frame runs the Start hooks
  world.Step(0.016f);
  const long long before = bench::Allocations();
  for (auto _ : state) world.Step(0.016f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameOf1000Components)->Unit(benchmark::kMicrosecond);

// 200 objects: a root with 20 children of 9 grandchildren each.
engine::GameObject* BuildHierarchy(engine::World& world) {
  engine::GameObject* root = world.CreateObjectForBuild("root");
  for (int i = 0; i < 20; ++i) {
    engine::GameObject* c = world.CreateObjectForBuild("child", &root->transform());
    c->AddComponent<Empty>();
    for (int j = 0; j < 9; ++j) world.CreateObjectForBuild("leaf", &c->transform())->AddComponent<Empty>();
  }
  world.FinishBuild(*root);
  return root;
}

void BM_Create200ObjectHierarchyAndDestroy(benchmark::State& state) {
  engine::World world;
  for (auto _ : state) {
    engine::GameObject* root = BuildHierarchy(world);
    world.DestroyImmediate(root);
  }
}
BENCHMARK(BM_Create200ObjectHierarchyAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
