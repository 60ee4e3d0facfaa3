// Costs of the puzzle's hot operations: one placing attempt during a stroke
// (ray cast, nearest cell, footprint, set, line check, events) on baskets of
// 6x6, 20x20 and 100x100 cells, and the completion recount.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/game_setup.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "game/services/audio_controller.h"

namespace {

constexpr int kBasketLayer = 8;
constexpr int kItemLayer = 9;
// Three full layers, as a level's basket is filled.
constexpr int kLayers = 3;
// Items per tray: a tray of a shipped level holds a dozen or so; the bench
// moves on to the next tray when one is used up.
constexpr int kItemsPerTray = 36;
constexpr float kDt = 1.f / 60.f;

struct PuzzleWorld {
  engine::World world;
  engine::Input input{world};
  engine::TweenManager tweens{world};
  engine::Camera* camera = nullptr;
  game::ObjectRaycaster* rc = nullptr;
  game::Basket* basket = nullptr;
  std::vector<game::PlaceableObjectsBasket*> trays;
  size_t tray = 0;
  std::vector<glm::vec2> cellPixels;

  explicit PuzzleWorld(int side) {
    // A wide view from low enough for the controller's rays (100 units) to
    // reach the basket, which it sees whole.
    engine::GameObject* cam = world.CreateObject("Camera");
    cam->transform().setPosition({0.f, 0.6f * static_cast<float>(side) + 5.f, 0.f});
    cam->transform().setEulerAngles({90.f, 0.f, 0.f});
    camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 120.f;

    // The game scene's audio player, with its pools of sources (the sizes of
    // the game scene's table), so that each placement plays its sound.
    engine::GameObject* audio = world.CreateObjectForBuild("Audio");
    auto* controller = audio->AddComponent<game::AudioController>();
    const int pools[] = {3, 3, 2, 2, 3, 5, 2, 1};
    for (int k = 0; k < 8; ++k)
      controller->soundNews.push_back(
          game::Sound{pools[k], std::make_shared<engine::AudioClip>("clip" + std::to_string(k), 0.3f), {}});
    world.FinishBuild(*audio);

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
    opening->size = {float(side), 0.02f, float(side)};
    engine::GameObject* holder = world.CreateObjectForBuild("Items", &b->transform());
    basket = b->AddComponent<game::Basket>();
    basket->width = basket->depth = side;
    basket->height = kLayers;
    basket->placeableObjectsParent = holder;
    basket->colliderForSelection = opening;
    world.FinishBuild(*b);

    // Every item has its collider, as in a level: the ray casts at the
    // basket's layer meet them all in the world.
    const int items = side * side * kLayers;
    for (int first = 0; first < items; first += kItemsPerTray) {
      engine::GameObject* t = world.CreateObjectForBuild("Tray");
      t->transform().setPosition({0.f, -50.f, 0.f});
      engine::GameObject* held = world.CreateObjectForBuild("Items", &t->transform());
      for (int i = first; i < std::min(items, first + kItemsPerTray); ++i) {
        engine::GameObject* it = world.CreateObjectForBuild("Item", &held->transform());
        it->setLayer(kItemLayer);
        it->AddComponent<engine::BoxCollider>();
        it->AddComponent<game::PlaceableObject>()->size = {1, 1, 1};
      }
      auto* tr = t->AddComponent<game::PlaceableObjectsBasket>();
      tr->placeableObjectsContainer = held;
      world.FinishBuild(*t);
      trays.push_back(tr);
    }
    world.Step(kDt);  // grids are built before the first frame

    rc->currentBasket = basket;
    rc->currentPlaceableObjectsBasket = trays[0];
    for (int x = 0; x < side; ++x)
      for (int z = 0; z < side; ++z) {
        const glm::vec3 p =
            camera->WorldToScreenPoint(basket->GetGridElementWorldPosition(basket->GetGrid(x, z)));
        cellPixels.push_back({p.x, p.y});
      }
  }

  // The finger on a pixel for the input phase of a new frame.
  void PointAt(glm::vec2 px) {
    world.time().BeginFrame(kDt);  // sounds end and pop-ins finish in time
    input.SetPointer(true, px);
    input.OnFramePhase(engine::FramePhase::Input);
  }
  // The frame's tween phase: the pop-ins of the last placements move on and
  // end, so the list of running tweens stays as short as in the game.
  void AdvanceTweens() { tweens.Advance(world.time().deltaTime()); }
  // Hands out the next tray when this one is used up, as a player would pick one.
  void NextTrayIfEmpty() {
    if (rc->currentPlaceableObjectsBasket->GetPlaceableObject() || tray + 1 == trays.size()) return;
    rc->currentPlaceableObjectsBasket = trays[++tray];
  }
};

// Each iteration is one frame of a stroke: its placing attempt, which sets an
// item into the next cell, and its tween phase. The stroke covers the basket
// cell by cell, then starts again (the finger lifted and put down) on the next
// layer. When the basket is full a fresh scene is built, outside the timing.
void BM_TryPlacingObjectDuringStroke(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int items = side * side * kLayers;
  auto w = std::make_unique<PuzzleWorld>(side);
  size_t cell = 0;
  int placedInWorld = 0;
  long long allocations = 0, placed = 0;
  for (auto _ : state) {
    if (placedInWorld == items) {
      state.PauseTiming();
      if (w->basket->GetGrid(side - 1, side - 1).height != kLayers)
        state.SkipWithError("attempts did not place items");
      w.reset();  // one world at a time: the audio player's instance is class-level
      w = std::make_unique<PuzzleWorld>(side);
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
    w->NextTrayIfEmpty();
    const game::PlaceableObject* next = w->rc->currentPlaceableObjectsBasket->GetPlaceableObject();
    const long long before = bench::Allocations();
    w->PointAt(w->cellPixels[cell++]);
    w->rc->TryPlacingObject();
    w->AdvanceTweens();
    allocations += bench::Allocations() - before;
    placed += next && next->IsSet();
    ++placedInWorld;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["allocs_per_attempt"] = static_cast<double>(allocations) / n;
  state.counters["placed_per_attempt"] = static_cast<double>(placed) / n;
}
BENCHMARK(BM_TryPlacingObjectDuringStroke)->Arg(6)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// The completion recount that follows every placement and removal, on the
// largest shipped level (its trays as the level template builds them).
void BM_CompletionRecountLargestLevel(benchmark::State& state) {
  game::RegisterGameTypes();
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
