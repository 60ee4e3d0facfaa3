#include "app/replay.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>

#include "backends/headless/replay.h"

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

int RunReplay(const sdl::LaunchOptions& options, const std::string& file,
              const sdl::ScreenshotOptions* shot) {
  auto script = headless::LoadReplay(file);
  if (!script) {
    std::cerr << script.message() << "\n";
    return 1;
  }
  std::optional<ScratchFolder> scratch;
  sdl::LaunchOptions launch = options;
  if (!launch.runtime.dataDir) launch.runtime.dataDir = scratch.emplace().path();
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
