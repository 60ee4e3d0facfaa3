#include "app/replay/replay_mode.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "app/replay/replay.h"
#include "engine/storage/scratch_folder.h"

namespace app {

int RunReplayMode(const RuntimeOptions& options, const std::string& file, const PictureAfterPlay& picture) {
  auto script = LoadReplay(file);
  if (!script) {
    std::cerr << script.message() << "\n";
    return 1;
  }
  // A fresh data folder per run unless one is given, so a replay never reads
  // the player's progress and always starts from the same state.
  std::optional<engine::ScratchFolder> scratch;
  RuntimeOptions runtimeOptions = options;
  if (!runtimeOptions.dataDir) runtimeOptions.dataDir = scratch.emplace("tidyshelf-replay").path();
  const bool printState = !picture;
  auto play = [&script, printState](GameRuntime& runtime) {
    auto state = RunReplay(script.value(), runtime.world(), runtime.input(), runtime.content());
    if (!state) {
      std::cerr << state.message() << "\n";
      return 1;
    }
    if (printState) std::cout << state.value().dump(2) << "\n";
    return 0;
  };
  if (picture) return picture(runtimeOptions, play);
  GameRuntime runtime(runtimeOptions);
  if (auto started = runtime.Start(); !started) {
    std::cerr << started.message() << "\n";
    return 1;
  }
  return play(runtime);
}

}  // namespace app
