#include "app/replay.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "backends/headless/replay.h"
#include "engine/storage/scratch_folder.h"

namespace app {

int RunReplay(const sdl::LaunchOptions& options, const std::string& file,
              const sdl::ScreenshotOptions* shot) {
  auto script = headless::LoadReplay(file);
  if (!script) {
    std::cerr << script.message() << "\n";
    return 1;
  }
  // A fresh data folder per run unless one is given, so a replay never reads
  // the player's progress and always starts from the same state.
  std::optional<engine::ScratchFolder> scratch;
  sdl::LaunchOptions launch = options;
  if (!launch.runtime.dataDir) launch.runtime.dataDir = scratch.emplace("tidyshelf-replay").path();
  auto play = [&script, shot](sdl::GameRuntime& runtime) {
    auto state = headless::RunReplay(script.value(), runtime.world(), runtime.input(), runtime.content());
    if (!state) {
      std::cerr << state.message() << "\n";
      return 1;
    }
    if (!shot) std::cout << state.value().dump(2) << "\n";
    return 0;
  };
  if (shot) return sdl::RunScreenshot(launch, *shot, nullptr, play);
  sdl::GameRuntime runtime(launch.runtime);
  if (auto started = runtime.Start(); !started) {
    std::cerr << started.message() << "\n";
    return 1;
  }
  return play(runtime);
}

}  // namespace app
