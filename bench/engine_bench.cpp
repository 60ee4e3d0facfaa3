// Engine core costs: a frame of many behaviours, building and destroying a
// hierarchy, and advancing running tweens.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"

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

// Each iteration is a frame that builds the hierarchy and destroys it; the
// frame's end empties the lists that the build and the destruction left.
void BM_Create200ObjectHierarchyAndDestroy(benchmark::State& state) {
  engine::World world;
  world.Step(0.016f);
  const long long before = bench::Allocations();
  for (auto _ : state) {
    engine::GameObject* root = BuildHierarchy(world);
    world.DestroyImmediate(root);
    world.Step(0.016f);
  }
  state.counters["allocs_per_iteration"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  if (!world.roots().empty()) state.SkipWithError("the hierarchy outlived its destruction");
}
BENCHMARK(BM_Create200ObjectHierarchyAndDestroy)->Unit(benchmark::kMicrosecond);

// 500 running tweens (moves, rotations and scales of 500 objects) advanced one
// frame; the tweens are long enough never to finish during the run.
void BM_Advance500Tweens(benchmark::State& state) {
  engine::World world;
  engine::TweenManager tweens(world);
  for (int i = 0; i < 500; ++i) {
    engine::Transform& t = world.CreateObject("o")->transform();
    switch (i % 3) {
      case 0:
        engine::tween::Move(t, glm::vec3(1.f, 2.f, 3.f), 1e9f);
        break;
      case 1:
        engine::tween::Rotate(t, glm::vec3(0.f, 90.f, 0.f), 1e9f);
        break;
      default:
        engine::tween::Scale(t, glm::vec3(2.f), 1e9f);
        break;
    }
  }
  tweens.Advance(0.016f);
  const long long before = bench::Allocations();
  for (auto _ : state) tweens.Advance(0.016f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  if (tweens.activeCount() != 500) state.SkipWithError("tweens finished early");
}
BENCHMARK(BM_Advance500Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
