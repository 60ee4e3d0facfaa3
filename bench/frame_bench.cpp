// One whole headless game frame (input, every hook, ray casts, tweens) on the
// largest shipped level: idle, and during a stroke, apart for the frames that
// place an item and the frames whose attempt is refused. The scene is the real
// game scene brought up by a replay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/replay/replay.h"
#include "app/runtime/game_runtime.h"
#include "bench/alloc_counter.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/touch_points.h"

namespace {

constexpr float kDt = 1.f / 60.f;

// The game scene on levels/level_30 with its big basket at the working
// position, ready for filling, and the tray of the most items selected.
struct GameFrame {
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("tidyshelf-frame-bench-" + std::to_string(::getpid()));
  app::GameRuntime runtime{[this] {
    app::RuntimeOptions o;
    o.dataDir = data;
    return o;
  }()};
  game::ObjectRaycaster* rc = nullptr;
  game::Basket* basket = nullptr;
  game::PlaceableObjectsBasket* tray = nullptr;
  std::vector<glm::vec2> cells;
  bool ok = false;

  GameFrame() {
    engine::log::SetConsoleEnabled(false);
    if (!runtime.Start().ok()) return;
    auto script = app::ParseReplay(nlohmann::json::parse(R"({"level": "levels/level_30", "actions": [
          {"start": true}, {"wait": 5}, {"touch": {"basket": 1}, "hold": 2}, {"wait": 60}]})"),
                                   "frame bench");
    if (!script.ok()) return;
    if (!app::RunReplay(script.value(), runtime.world(), runtime.input(), runtime.content()).ok()) return;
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
        const glm::vec3 p = cam->WorldToScreenPoint(game::touch::CellTop(*basket, {x, z}));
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

// A stroke over the big basket, frame by frame: each frame holds the finger on
// a pixel. Frames are timed one at a time, so that a benchmark can keep only
// the frames of one kind. A used-up tray brings a fresh scene.
class Stroke {
 public:
  explicit Stroke(benchmark::State& state) : state_(state), g_(std::make_unique<GameFrame>()) {
    if (!g_->ok) state_.SkipWithError("the game scene did not come up");
  }
  bool ok() const { return g_ && g_->ok; }

  // Frames on the next cells until one sets the tray's next item; returns
  // that frame's seconds and allocations. The frames before it refused (the
  // ray met a cell this stroke already used, or a cell full to the brim).
  bool NextPlacingFrame(double& seconds, long long& allocations) {
    for (size_t tries = 0; tries < 4 * g_->cells.size(); ++tries) {
      if (!g_->tray->GetPlaceableObject()) {
        g_.reset();  // one game at a time, as the stores share a folder
        g_ = std::make_unique<GameFrame>();
        cell_ = 0;
        if (!g_->ok) {
          state_.SkipWithError("the game scene did not come up");
          return false;
        }
      }
      if (cell_ == g_->cells.size()) {  // lift the finger: a new stroke
        g_->runtime.input().SetPointer(false, g_->cells.front());
        g_->runtime.world().Step(kDt);
        cell_ = 0;
      }
      game::PlaceableObject* next = g_->tray->GetPlaceableObject();
      if (TimedFrame(g_->cells[cell_++], seconds, allocations) && next->associatedGridElements) return true;
    }
    state_.SkipWithError("the stroke stopped placing items");
    return false;
  }

  // One more frame with the finger where the last frame left it: the cell
  // under it was used in this stroke, so the attempt is refused.
  bool RefusedFrame(double& seconds, long long& allocations) {
    game::PlaceableObject* next = g_->tray->GetPlaceableObject();
    if (!TimedFrame(g_->cells[cell_ - 1], seconds, allocations)) return false;
    if (next && next->associatedGridElements) {
      state_.SkipWithError("a held finger placed a second item");
      return false;
    }
    return true;
  }

 private:
  bool TimedFrame(glm::vec2 px, double& seconds, long long& allocations) {
    if (!g_ || !g_->ok) return false;
    g_->runtime.input().SetPointer(true, px);
    const long long before = bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    g_->runtime.world().Step(kDt);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations = bench::Allocations() - before;
    return true;
  }

  benchmark::State& state_;
  std::unique_ptr<GameFrame> g_;
  size_t cell_ = 0;
};

// Times one frame of the kind asked for per iteration; the frames between
// run untimed.
void TimeStrokeFrames(benchmark::State& state, bool refused) {
  Stroke stroke(state);
  long long allocations = 0;
  for (auto _ : state) {
    double seconds = 0.0;
    long long a = 0;
    if (!stroke.ok() || !stroke.NextPlacingFrame(seconds, a) || (refused && !stroke.RefusedFrame(seconds, a)))
      break;
    state.SetIterationTime(seconds);
    allocations += a;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// Frames of a stroke that set an item.
void BM_GameFrameStrokePlacing(benchmark::State& state) {
  TimeStrokeFrames(state, false);
}
BENCHMARK(BM_GameFrameStrokePlacing)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Frames of a stroke whose attempt is refused: the finger rests on the cell
// that the frame before filled, the most common frame of a stroke.
void BM_GameFrameStrokeRefused(benchmark::State& state) {
  TimeStrokeFrames(state, true);
}
BENCHMARK(BM_GameFrameStrokeRefused)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
