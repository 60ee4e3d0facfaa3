// Costs of the puzzle's hot operations: one placing attempt during a stroke on
// a 6x6 basket (ray cast, nearest cell, footprint, set, line check, events).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "game/puzzle/register_puzzle.h"
#include "game/services/audio_controller.h"

namespace {

constexpr int kBasketLayer = 8;
constexpr int kItemLayer = 9;
constexpr int kSide = 6;
// Three full layers: a level-sized basket, whose holder never grows past 108 items.
constexpr int kLayers = 3;
constexpr int kItems = kSide * kSide * kLayers;

struct PuzzleWorld {
  engine::World world;
  engine::Input input{world};
  engine::TweenManager tweens{world};
  engine::Camera* camera = nullptr;
  game::ObjectRaycaster* rc = nullptr;
  game::Basket* basket = nullptr;
  game::PlaceableObjectsBasket* tray = nullptr;
  std::vector<glm::vec2> cellPixels;

  PuzzleWorld() {
    engine::GameObject* cam = world.CreateObject("Camera");
    cam->transform().setPosition({0.f, 20.f, 0.f});
    cam->transform().setEulerAngles({90.f, 0.f, 0.f});
    camera = cam->AddComponent<engine::Camera>();

    // The game scene always has its audio player; without one every sound
    // request would search the scene for it.
    world.CreateObject("Audio")->AddComponent<game::AudioController>();

    engine::GameObject* c = world.CreateObjectForBuild("Controller");
    rc = c->AddComponent<game::ObjectRaycaster>();
    rc->basketMask = engine::LayerMask::Of(kBasketLayer);
    rc->placeableObjectsMask = engine::LayerMask::Of(kItemLayer);
    world.FinishBuild(*c);

    // The basket's opening collider lies at its floor, so stacks of any height
    // are aimed at through the same plane.
    engine::GameObject* b = world.CreateObjectForBuild("Basket");
    b->setLayer(kBasketLayer);
    auto* opening = b->AddComponent<engine::BoxCollider>();
    opening->size = {float(kSide), 0.02f, float(kSide)};
    engine::GameObject* holder = world.CreateObjectForBuild("Items", &b->transform());
    basket = b->AddComponent<game::Basket>();
    basket->width = basket->depth = kSide;
    basket->height = kLayers;
    basket->placeableObjectsParent = holder;
    basket->colliderForSelection = opening;
    world.FinishBuild(*b);

    engine::GameObject* t = world.CreateObjectForBuild("Tray");
    t->transform().setPosition({0.f, -50.f, 0.f});
    engine::GameObject* items = world.CreateObjectForBuild("Items", &t->transform());
    for (int i = 0; i < kItems; ++i) {
      engine::GameObject* it = world.CreateObjectForBuild("Item", &items->transform());
      it->setLayer(kItemLayer);
      it->AddComponent<engine::BoxCollider>();
      it->AddComponent<game::PlaceableObject>()->size = {1, 1, 1};
    }
    tray = t->AddComponent<game::PlaceableObjectsBasket>();
    tray->placeableObjectsContainer = items;
    world.FinishBuild(*t);
    world.Step(1.f / 60.f);  // grids are built before the first frame

    rc->currentBasket = basket;
    rc->currentPlaceableObjectsBasket = tray;
    for (int x = 0; x < kSide; ++x)
      for (int z = 0; z < kSide; ++z) {
        const glm::vec3 p =
            camera->WorldToScreenPoint(basket->GetGridElementWorldPosition(basket->GetGrid(x, z)));
        cellPixels.push_back({p.x, p.y});
      }
  }

  // Holds the finger on a pixel, as the input phase of a frame would latch it.
  void PointAt(glm::vec2 px) {
    input.SetPointer(true, px);
    input.OnFramePhase(engine::FramePhase::Input);
  }
};

// Each iteration is one frame's placing attempt that sets an item; every 36
// attempts the stroke starts again (the finger lifted and put down). When the
// basket is full a fresh scene is built, outside the timing.
void BM_TryPlacingObjectDuringStroke6x6(benchmark::State& state) {
  auto w = std::make_unique<PuzzleWorld>();
  size_t cell = 0;
  int placedInWorld = 0;
  long long allocations = 0;
  for (auto _ : state) {
    if (placedInWorld == kItems) {
      state.PauseTiming();
      if (w->basket->GetGrid(0, 0).height != kLayers) state.SkipWithError("attempts did not place items");
      w = std::make_unique<PuzzleWorld>();
      cell = 0;
      placedInWorld = 0;
      state.ResumeTiming();
    }
    if (cell == w->cellPixels.size()) {
      cell = 0;
      w->rc->usedGridElements.clear();
      w->rc->usedGridElementsForActiveFx.clear();
      w->rc->listPlaceableObject.clear();
    }
    const long long before = bench::Allocations();
    w->PointAt(w->cellPixels[cell++]);
    w->rc->TryPlacingObject();
    allocations += bench::Allocations() - before;
    ++placedInWorld;
  }
  state.counters["allocs_per_placement"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TryPlacingObjectDuringStroke6x6)->Unit(benchmark::kMicrosecond);

// The completion recount that follows every placement and removal, on the
// largest shipped level (its trays as the level template builds them).
void BM_CompletionRecountLargestLevel(benchmark::State& state) {
  engine::RegisterEngineTypes();
  game::RegisterPuzzleTypes();
  engine::World world;
  engine::ContentLoader content;
  engine::RegisterEngineAssetKinds(content.assets());
  if (!content.LoadLayers().ok() || !content.LoadAssetFiles().ok()) {
    state.SkipWithError("shipped assets do not load");
    return;
  }
  auto level = content.ParseTemplate("levels/level_30");
  if (!level.ok()) {
    state.SkipWithError(level.message().c_str());
    return;
  }
  level.value()->Instantiate(world);
  world.Step(1.f / 60.f);
  auto* row = world.FindObjectOfType<game::PlaceableObjectsBasketsParent>();
  if (!row) {
    state.SkipWithError("the level has no tray row");
    return;
  }
  const long long before = bench::Allocations();
  for (auto _ : state) row->UpdateCompletionPercent();
  state.counters["allocs_per_recount"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CompletionRecountLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
