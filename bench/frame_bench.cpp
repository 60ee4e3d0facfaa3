// One whole headless game frame (input, every hook, ray casts, tweens) on the
// largest shipped level: idle, and during a stroke that places an item in
// every frame. The scene is the real game scene brought up by a replay.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "backends/headless/replay.h"
#include "backends/sdl/game_runtime.h"
#include "bench/alloc_counter.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"

namespace {

constexpr float kDt = 1.f / 60.f;

// The game scene on levels/level_30 with its big basket at the working
// position, ready for filling, and the tray of the most items selected.
struct GameFrame {
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("tidyshelf-frame-bench-" + std::to_string(::getpid()));
  sdl::GameRuntime runtime{sdl::RuntimeOptions{data, "", {540, 960}}};
  game::ObjectRaycaster* rc = nullptr;
  game::Basket* basket = nullptr;
  game::PlaceableObjectsBasket* tray = nullptr;
  std::vector<glm::vec2> cells;
  bool ok = false;

  GameFrame() {
    engine::log::SetConsoleEnabled(false);
    if (!runtime.Start().ok()) return;
    auto script = headless::ParseReplay(nlohmann::json::parse(R"({"level": "levels/level_30", "actions": [
          {"start": true}, {"wait": 5}, {"touch": {"basket": 1}, "hold": 2}, {"wait": 60}]})"),
                                        "frame bench");
    if (!script.ok()) return;
    if (!headless::RunReplay(script.value(), runtime.world(), runtime.input(), runtime.content()).ok())
      return;
    engine::World& w = runtime.world();
    rc = w.FindObjectOfType<game::ObjectRaycaster>();
    if (!rc || !rc->currentBasket) return;
    basket = rc->currentBasket.get();
    size_t most = 0;
    for (auto* t : w.FindObjectsOfType<game::PlaceableObjectsBasket>()) {
      const size_t n = static_cast<size_t>(t->placeableObjectsContainer->transform().childCount());
      if (n > most) most = n, tray = t;
    }
    rc->PlaceableObjectsBasketSelectedCallback(tray);
    const engine::Camera* cam = engine::Camera::main(w);
    for (int x = 0; x < basket->width; ++x)
      for (int z = 0; z < basket->depth; ++z) {
        const glm::vec3 top = basket->GetGridElementWorldPosition(basket->GetGrid(x, z)) +
                              basket->transform().up() * static_cast<float>(basket->height);
        const glm::vec3 p = cam->WorldToScreenPoint(top);
        cells.push_back({p.x, p.y});
      }
    w.Step(kDt);
    ok = true;
  }
  ~GameFrame() {
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
};

void BM_GameFrameIdle(benchmark::State& state) {
  GameFrame g;
  if (!g.ok) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  for (int i = 0; i < 120; ++i) g.runtime.world().Step(kDt);  // let flights and pop-ins end
  const long long before = bench::Allocations();
  for (auto _ : state) g.runtime.world().Step(kDt);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameFrameIdle)->Unit(benchmark::kMicrosecond);

// Each timed frame holds the finger on the next cell of the stroke and places
// the tray's next item there; a used-up tray brings a fresh scene, untimed.
void BM_GameFrameStrokePlacing(benchmark::State& state) {
  auto g = std::make_unique<GameFrame>();
  if (!g->ok) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  size_t cell = 0;
  long long placed = 0;
  for (auto _ : state) {
    if (!g->tray->GetPlaceableObject()) {
      state.PauseTiming();
      g.reset();  // one game at a time, as the stores share a folder
      g = std::make_unique<GameFrame>();
      cell = 0;
      if (!g->ok) {
        state.SkipWithError("the game scene did not come up");
        break;
      }
      state.ResumeTiming();
    }
    if (cell == g->cells.size()) {  // lift the finger: a new stroke
      state.PauseTiming();
      g->runtime.input().SetPointer(false, g->cells.front());
      g->runtime.world().Step(kDt);
      cell = 0;
      state.ResumeTiming();
    }
    game::PlaceableObject* next = g->tray->GetPlaceableObject();
    g->runtime.input().SetPointer(true, g->cells[cell++]);
    g->runtime.world().Step(kDt);
    placed += next->associatedGridElements ? 1 : 0;
  }
  state.counters["placed_per_frame"] = static_cast<double>(placed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameFrameStrokePlacing)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
