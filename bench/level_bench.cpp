// The level solver on every shipped level: the proof alone (search over tray,
// basket and cell with its memo of hopeless positions), and the proof with
// the difficulty measures (200 random plays, the greedy player). Counters:
// states visited per level, and levels proven.
#include <benchmark/benchmark.h>

#include "app/levels/level_library.h"
#include "app/levels/level_solver.h"
#include "engine/log/log.h"

namespace {

levels::LevelLibrary& Library() {
  static levels::LevelLibrary* library = [] {
    engine::log::SetConsoleEnabled(false);
    auto* l = new levels::LevelLibrary();
    if (!l->Open().ok()) l = nullptr;
    return l;
  }();
  return *library;
}

void Run(benchmark::State& state, const levels::SolveOptions& options) {
  const auto& shipped = Library().shipped();
  double proven = 0, states = 0;
  for (auto _ : state) {
    proven = states = 0;
    for (const levels::LevelEntry& e : shipped) {
      const levels::SolveReport r = levels::Solve(*e.level, options);
      proven += r.solved;
      states += static_cast<double>(r.states);
    }
  }
  state.counters["levels"] = static_cast<double>(shipped.size());
  state.counters["proven"] = proven;
  state.counters["states"] = states;
}

void BM_ProveAllShippedLevels(benchmark::State& state) {
  levels::SolveOptions proofOnly;
  proofOnly.randomPlays = 0;
  proofOnly.maxTokens = 0;
  Run(state, proofOnly);
}
BENCHMARK(BM_ProveAllShippedLevels)->Unit(benchmark::kMillisecond);

void BM_ProveAndMeasureAllShippedLevels(benchmark::State& state) {
  Run(state, levels::SolveOptions{});
}
BENCHMARK(BM_ProveAndMeasureAllShippedLevels)->Unit(benchmark::kMillisecond);

// One level at a time, in play order, with its states visited.
void BM_ProveLevel(benchmark::State& state) {
  const levels::LevelEntry& e = Library().shipped()[static_cast<size_t>(state.range(0))];
  levels::SolveOptions proofOnly;
  proofOnly.randomPlays = 0;
  proofOnly.maxTokens = 0;
  size_t states = 0;
  for (auto _ : state) states = levels::Solve(*e.level, proofOnly).states;
  state.SetLabel(e.name);
  state.counters["states"] = static_cast<double>(states);
}
BENCHMARK(BM_ProveLevel)->DenseRange(0, 39)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
