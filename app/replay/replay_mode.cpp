#include "app/replay/replay_mode.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <random>

#include "app/replay/replay.h"

namespace app {
namespace {

// A fresh data folder per run unless one is given, so a replay never reads
// the player's progress and always starts from the same state.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("tidyshelf-replay-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int RunReplayMode(const RuntimeOptions& options, const std::string& file, const PictureAfterPlay& picture) {
  auto script = LoadReplay(file);
  if (!script) {
    std::cerr << script.message() << "\n";
    return 1;
  }
  std::optional<ScratchFolder> scratch;
  RuntimeOptions runtimeOptions = options;
  if (!runtimeOptions.dataDir) runtimeOptions.dataDir = scratch.emplace().path();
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
