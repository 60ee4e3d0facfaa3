#include "app/replay/replay_mode.h"

#include <filesystem>
#include <iostream>

#include "app/replay/replay.h"
#include "engine/storage/json_file.h"
#include "engine/storage/scratch_folder.h"

namespace app {

int RunReplayMode(const RuntimeOptions& options, const std::string& file, const PictureAfterPlay& picture) {
  auto script = LoadReplay(file);
  if (!script) {
    std::cerr << script.message() << "\n";
    return 1;
  }
  // A private data folder per run, so a replay never changes the player's
  // progress and always starts from the same state; given a data folder, it
  // plays on a copy of its files.
  engine::ScratchFolder scratch("tidyshelf-replay");
  if (!scratch.ok()) {
    std::cerr << "cannot make a private data folder under " << std::filesystem::temp_directory_path().string()
              << "\n";
    return 1;
  }
  RuntimeOptions runtimeOptions = options;
  if (runtimeOptions.dataDir) scratch.CopyFrom(*runtimeOptions.dataDir, engine::kPreferenceJson.maxBytes);
  runtimeOptions.dataDir = scratch.path();
  runtimeOptions.seed = script.value().seed;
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
  if (!runtime.Start()) return 1;  // the refusal is logged
  return play(runtime);
}

}  // namespace app
